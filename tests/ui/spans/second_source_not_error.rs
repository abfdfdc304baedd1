// Each source field's method call is spanned at that field: the error for the
// second variant's non-error source points at the second field, not at the
// first (spans are looked up per field even when several resolve alike).
#[derive(Debug, brevane::Error)]
pub enum TwoSources {
    #[error("first")]
    First(#[source] std::io::Error),
    #[error("second")]
    Second(#[source] String),
    #[error("third")]
    Third {
        #[source]
        cause: u32,
    },
}
