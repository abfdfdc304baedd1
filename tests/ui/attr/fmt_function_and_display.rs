// A formatting function counts as the one display attribute.
use std::fmt;

fn describe(f: &mut fmt::Formatter) -> fmt::Result {
    f.write_str("described")
}

#[derive(Debug, brevane::Error)]
#[error("plain")]
#[error(fmt = describe)]
pub struct Twice;

pub fn show(e: &Twice) -> String {
    e.to_string()
}
