// `#[error(transparent)]` written twice on one struct: the second attribute is
// reported.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent)]
#[error(transparent)]
pub struct Opaque(io::Error);

pub fn use_it(e: Opaque) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Opaque) -> String {
    e.to_string()
}
