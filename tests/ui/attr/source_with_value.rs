// `#[source]` takes no value; `#[source = 1]` is rejected.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError {
    #[source = 1]
    pub cause: io::Error,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
