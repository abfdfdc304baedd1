// `From<io::Error>` could not fill the second field: the `#[from]` is reported.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read {path}")]
pub struct ReadError {
    #[from]
    pub cause: io::Error,
    pub path: String,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
