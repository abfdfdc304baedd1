// `{position}` prints a field whose type has no `Display`: the compiler reports
// the missing trait at the format string.
#[derive(Debug)]
pub struct Position {
    pub line: usize,
}

#[derive(Debug, brevane::Error)]
#[error("unexpected token at {position}")]
pub struct SyntaxError {
    pub position: Position,
}

pub fn use_it(e: SyntaxError) -> Box<dyn std::error::Error> {
    Box::new(e)
}

pub fn show(e: &SyntaxError) -> String {
    e.to_string()
}
