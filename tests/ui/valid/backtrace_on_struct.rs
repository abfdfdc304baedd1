// `#[backtrace]` belongs on a field, not on the struct.
use std::backtrace::Backtrace;

#[derive(Debug, brevane::Error)]
#[backtrace]
#[error("lost the connection")]
pub struct ConnectionError {
    pub trace: Backtrace,
}

pub fn use_it(e: ConnectionError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ConnectionError) -> String {
    e.to_string()
}
