// A borrowed source cannot be returned as `dyn Error + 'static`: the error
// points at the field's type.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot read the file")]
pub struct ReadError<'a> {
    #[source]
    pub cause: &'a io::Error,
}

pub fn use_it<'a>(e: ReadError<'a>) -> Box<dyn std::error::Error + 'a> {
    Box::new(e)
}

pub fn show(e: &ReadError<'_>) -> String {
    e.to_string()
}
