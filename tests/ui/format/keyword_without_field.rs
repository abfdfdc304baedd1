// A keyword placeholder with no raw-identifier field of that name is left in
// the format string as written, so rustc reports it there.
#[derive(Debug, brevane::Error)]
#[error("unknown {type}")]
pub struct Unknown {
    kind: u8,
}

pub fn show(e: &Unknown) -> String {
    e.to_string()
}
