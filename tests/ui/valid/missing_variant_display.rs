// One variant has a message, so every variant needs one; the error spans the
// variant from its doc comment on.
#[derive(Debug, brevane::Error)]
pub enum ParseError {
    #[error("empty input")]
    Empty,
    /// The input stopped in the middle of a token.
    End { offset: usize },
}

pub fn use_it(e: ParseError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ParseError) -> String {
    e.to_string()
}
