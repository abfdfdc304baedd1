3
#[error("{value} because {source}")]
pub struct ValueAndSource<T, S> {
    value: T,
    source: S,
}
