// The enum's message is inherited by a transparent variant: the conflict is
// reported at the enum's display attribute.
use std::io;

#[derive(Debug, brevane::Error)]
#[error("cannot load the file")]
pub enum LoadError {
    #[error(transparent)]
    Io(io::Error),
    Empty,
}

pub fn use_it(e: LoadError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &LoadError) -> String {
    e.to_string()
}
