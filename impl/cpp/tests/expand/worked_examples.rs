// Declarations whose expansions are checked in beside this file
// (worked_examples.expanded), as brevane-expand prints them.
use std::backtrace::Backtrace;
use std::io;

#[derive(Debug, brevane::Error)]
#[error("disk error")]
pub struct E {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
}

#[derive(Debug, brevane::Error)]
pub enum F {
    #[error("io: {0}")]
    Io(#[from] io::Error),
    #[error("bad {name}")]
    Bad { name: String },
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque<T>(T);

mod nested {
    #[derive(Debug, Error)]
    pub enum Mistake {
        #[error("a")]
        A(#[source] #[source] std::io::Error),
    }
}
