// `#[error(transparent)]` on the enum applies to every variant; one with two
// fields is reported at the variant, not at the enum's attribute.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub enum LoadError {
    Io(io::Error),
    Both(io::Error, io::Error),
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
