// A `#[from]` source whose type takes a non-static lifetime argument is
// rejected at the field's type.
use std::fmt;

#[derive(Debug)]
pub struct Borrowed<'a>(pub &'a str);

impl fmt::Display for Borrowed<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.0)
    }
}

impl std::error::Error for Borrowed<'_> {}

#[derive(Debug, brevane::Error)]
pub enum LookupError<'a> {
    #[error("not found")]
    NotFound(#[from] Borrowed<'a>),
}

pub fn use_it<'a>(e: LookupError<'a>) -> Box<dyn std::error::Error + 'a> {
    Box::new(e)
}

pub fn show(e: &LookupError<'_>) -> String {
    e.to_string()
}
