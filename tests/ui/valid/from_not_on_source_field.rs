// `#[from]` on one field and `#[source]` on another: the `#[from]` is reported.
use std::{fmt, io};

#[derive(Debug, brevane::Error)]
#[error("cannot write the report")]
pub struct ReportError {
    #[from]
    pub io: io::Error,
    #[source]
    pub format: fmt::Error,
}

pub fn use_it(e: ReportError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReportError) -> String {
    e.to_string()
}
