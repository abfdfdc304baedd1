// A bare `#[error]` says nothing: it needs a format string or `transparent`.
#[derive(Debug, brevane::Error)]
#[error]
pub struct Timeout;

pub fn use_it(e: Timeout) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Timeout) -> String {
    e.to_string()
}
