// A format string ending in `{`: the compiler reports it at the format string.
#[derive(Debug, brevane::Error)]
#[error("unexpected {")]
pub struct SyntaxError {
    pub token: char,
}

pub fn use_it(e: SyntaxError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &SyntaxError) -> String {
    e.to_string()
}
