// `#[error = "..."]` is not the display form, which takes parentheses.
#[derive(Debug, brevane::Error)]
#[error = "timed out"]
pub struct Timeout;

pub fn use_it(e: Timeout) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Timeout) -> String {
    e.to_string()
}
