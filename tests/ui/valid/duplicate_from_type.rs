// Two variants convert from the same type: the later variant's field is
// reported.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("cannot read the file")]
    Read(#[from] io::Error),
    #[error("cannot write the file")]
    Write(#[from] io::Error),
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
