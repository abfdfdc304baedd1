1
#[error("{0}")]
enum Inherited {
    First(String),
    #[error("second: {}", .0.display())]
    Second(std::path::PathBuf),
    Unit,
}
