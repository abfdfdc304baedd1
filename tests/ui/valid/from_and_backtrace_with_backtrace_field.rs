// The `#[from]` field is also the backtrace field, so the second field, though a
// `Backtrace`, is one field too many for `From`.
use std::backtrace::Backtrace;
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError {
    #[from]
    #[backtrace]
    pub cause: io::Error,
    pub trace: Backtrace,
}

pub fn use_it(e: ReadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReadError) -> String {
    e.to_string()
}
