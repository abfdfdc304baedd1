// `#[from]` belongs on a field, not on the struct.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
#[from]
pub struct ReadError {
    pub cause: io::Error,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
