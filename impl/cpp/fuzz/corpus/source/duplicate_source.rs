3
#[error("duplicate")]
pub struct Duplicate {
    #[source]
    #[source]
    inner: io::Error,
}
