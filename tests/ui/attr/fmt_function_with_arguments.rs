// A formatting function writes the whole message: format arguments after its
// path are reported at those tokens.
use std::fmt;

fn describe(code: &u8, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {code}")
}

#[derive(Debug, brevane::Error)]
#[error(fmt = describe, "code {0}", .0)]
pub struct Failed(u8);

pub fn show(e: &Failed) -> String {
    e.to_string()
}
