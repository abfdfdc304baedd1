// `{nope}` names no field: the compiler reports it at the format string.
#[derive(Debug, brevane::Error)]
#[error("cannot open {path}: {nope}")]
pub struct OpenError {
    pub path: String,
}

pub fn use_it(e: OpenError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &OpenError) -> String {
    e.to_string()
}
