// A struct is either transparent or has its own message, not both; the error
// points at the display attribute.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent)]
#[error("cannot read the file")]
pub struct Opaque(io::Error);

pub fn use_it(e: Opaque) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Opaque) -> String {
    e.to_string()
}
