// A source must be an error type; a `String` is not one.
#[derive(Debug, brevane::Error)]
#[error("parse failed")]
pub struct ParseFailed {
    #[source]
    cause: String,
}
