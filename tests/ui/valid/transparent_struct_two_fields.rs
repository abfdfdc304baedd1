// A transparent struct forwards to its one field; with two fields the error
// points at the transparent attribute.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque {
    pub inner: io::Error,
    pub path: String,
}

pub fn use_it(e: Opaque) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Opaque) -> String {
    e.to_string()
}
