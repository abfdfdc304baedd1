0
/// A parse failure at `offset`.
#[error("at {offset}: {message:>8}")]
pub(crate) struct ParseError {
    pub offset: usize,
    message: &'static str,
}
