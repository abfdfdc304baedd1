// A variant that writes both a message and `transparent` itself is rejected at
// its own display attribute, not at the enum's message it would otherwise take.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot load the file")]
pub enum LoadError {
    #[error(transparent)]
    #[error("cannot read")]
    Io(io::Error),
    Empty,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
