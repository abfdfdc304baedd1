// Two fields carry `#[backtrace]`: the second field's attribute is reported.
use std::backtrace::Backtrace;

#[derive(Debug, brevane::Error)]
#[error("lost the connection")]
pub struct ConnectionError {
    #[backtrace]
    pub opened: Backtrace,
    #[backtrace]
    pub closed: Backtrace,
}

pub fn use_it(e: ConnectionError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ConnectionError) -> String {
    e.to_string()
}
