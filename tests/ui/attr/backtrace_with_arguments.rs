// `#[backtrace]` takes no arguments; `#[backtrace(x)]` is rejected.
use std::backtrace::Backtrace;

#[derive(Debug, brevane::Error)]
#[error("lost the connection")]
pub struct ConnectionError {
    #[backtrace(x)]
    pub trace: Backtrace,
}

pub fn use_it(e: ConnectionError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ConnectionError) -> String {
    e.to_string()
}
