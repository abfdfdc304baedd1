// `io::Error` and `std::io::Error` are compared as written, so the derive lets
// both conversions through; they are the same type, and the compiler reports
// the two `From` impls as conflicting. This is the only error.
use std::io;

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("cannot read the file")]
    Read(#[from] io::Error),
    #[error("cannot write the file")]
    Write(#[from] std::io::Error),
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
