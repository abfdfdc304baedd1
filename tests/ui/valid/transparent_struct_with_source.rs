// A transparent struct takes its source from the wrapped error; `#[source]` on
// its field is rejected.
use std::io;

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque(#[source] io::Error);

pub fn use_it(e: Opaque) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &Opaque) -> String {
    e.to_string()
}
