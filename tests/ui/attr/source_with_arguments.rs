// `#[source]` takes no arguments; `#[source(x)]` is rejected even when it is the
// only one.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError {
    #[source(x)]
    pub cause: io::Error,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
