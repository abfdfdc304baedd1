// Two fields carry `#[source]`: the second field's attribute is reported.
use std::{fmt, io};

#[derive(Debug, brevane::Error)]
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
