// A field named `source` is the source, so its type must be an error type;
// the error says so at the field, in one error.
#[derive(Debug, brevane::Error)]
#[error("parse failed")]
pub struct ParseFailed {
    source: String,
}
