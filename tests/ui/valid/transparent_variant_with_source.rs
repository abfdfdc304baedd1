// A transparent variant takes its source from the wrapped error; `#[source]` on
// its field is rejected.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error(transparent)]
    Io(#[source] io::Error),
    #[error("the file is empty")]
    Empty,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
