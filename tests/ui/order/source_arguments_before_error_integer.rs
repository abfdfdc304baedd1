// Two malformed attributes on one item: they are read in order, so the
// `#[source(x)]` is reported and the `#[error(42)]` is not.
#[derive(Debug, brevane::Error)]
#[source(x)]
#[error(42)]
pub struct Timeout;

pub fn use_it(e: Timeout) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Timeout) -> String {
    e.to_string()
}
