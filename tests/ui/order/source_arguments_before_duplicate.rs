// `#[source] #[source(x)]`: the form of the second attribute is checked before
// the duplicate, so the form error is reported.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError {
    #[source]
    #[source(x)]
    pub cause: io::Error,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
