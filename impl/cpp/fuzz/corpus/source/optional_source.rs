1
#[error("optional source")]
pub struct OptionalSource<S> where S: Clone {
    source: Option<S>,
}
