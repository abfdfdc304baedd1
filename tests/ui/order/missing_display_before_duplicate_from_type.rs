// The later variant repeats a `#[from]` type and lacks a message: every variant
// is checked before the conversion types are compared, so the missing display
// is reported.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("cannot read the file")]
    Read(#[from] io::Error),
    Write(#[from] io::Error),
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
