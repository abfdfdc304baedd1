// Two problems: `#[source]` on the enum itself and two `#[source]` fields in one
// variant. The enum's own attributes are checked first, so only that one is
// reported.
use std::{fmt, io};

#[derive(Debug, brevane::Error)]
#[source]
pub enum ReportError {
    #[error("cannot write the report")]
    Write {
        #[source]
        io: io::Error,
        #[source]
        format: fmt::Error,
    },
}

pub fn use_it(e: ReportError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ReportError) -> String {
    e.to_string()
}
