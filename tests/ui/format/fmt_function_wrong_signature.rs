// The function receives each field by reference: one taking a field by value
// is a type error that rustc reports.
use std::fmt;

fn describe(code: u8, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {code}")
}

#[derive(Debug, brevane::Error)]
#[error(fmt = describe)]
pub struct Failed(u8);

pub fn show(e: &Failed) -> String {
    e.to_string()
}
