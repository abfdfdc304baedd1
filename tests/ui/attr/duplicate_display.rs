// Two display attributes on one variant: the second attribute is reported.
#[derive(Debug, brevane::Error)]
pub enum ParseError {
    #[error("empty input")]
    #[error("nothing to parse")]
    Empty,
    #[error("unexpected end")]
    End,
}

pub fn use_it(e: ParseError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &ParseError) -> String {
    e.to_string()
}
