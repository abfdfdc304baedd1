// `#[source]` belongs on a field, not on the variant.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("cannot read the file")]
    #[source]
    Read(io::Error),
    #[error("the file is empty")]
    Empty,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
