// Nothing may follow `transparent`: the comma is the unexpected token.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent, "x")]
pub struct Opaque(io::Error);

pub fn use_it(e: Opaque) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Opaque) -> String {
    e.to_string()
}
