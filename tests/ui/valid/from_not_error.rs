// A `#[from]` field is also the source, so its type must be an error type.
#[derive(Debug, brevane::Error)]
#[error("lookup failed")]
pub struct LookupFailed(#[from] u32);
