// `{5}` on a tuple struct with two fields refers to no field and no argument:
// the compiler reports it at the format string.
#[derive(Debug, brevane::Error)]
#[error("line {0}, column {1}: {5}")]
pub struct SyntaxError(pub usize, pub usize);

pub fn use_it(e: SyntaxError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &SyntaxError) -> String {
    e.to_string()
}
