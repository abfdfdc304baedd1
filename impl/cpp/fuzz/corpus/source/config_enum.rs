0
pub enum ConfigError {
    #[error("cannot read the configuration")]
    Io(#[from] io::Error),
    #[error("line {line}: `{text}` is not a number")]
    BadNumber { line: usize, text: String, #[source] cause: std::num::ParseIntError },
    #[error(transparent)]
    Other(#[from] Box<dyn std::error::Error + Send + Sync>),
}
