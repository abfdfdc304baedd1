// A transparent variant needs exactly one field; for a variant the error spans
// the variant itself, attributes included.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error(transparent)]
    Io(io::Error),
    #[error(transparent)]
    Unknown,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
