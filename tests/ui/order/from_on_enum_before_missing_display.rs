// `#[from]` on the enum and a variant without a message: the enum's own
// attribute is reported.
use std::io;

#[derive(Debug, brevane::Error)]
#[from]
pub enum LoadError {
    #[error("cannot read the file")]
    Read(io::Error),
    Empty,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
