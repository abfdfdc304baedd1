// A display attribute on a field is rejected at that attribute.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError {
    #[error("the cause")]
    pub cause: io::Error,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
