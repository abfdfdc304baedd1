// The display form starts with a string literal; an integer is rejected.
#[derive(Debug, brevane::Error)]
#[error(42)]
pub struct Timeout;

pub fn use_it(e: Timeout) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Timeout) -> String {
    e.to_string()
}
