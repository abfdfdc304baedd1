// A formatting function is a display attribute: it cannot stand beside
// `transparent` on the same variant.
use std::fmt;

fn describe(error: &std::io::Error, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "io: {error}")
}

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error(transparent)]
    #[error(fmt = describe)]
    Io(std::io::Error),
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
