// `WithSource<S>` has the source `S`, so the derive bounds its `Error` by
// `S: Error + 'static`: boxing it as an error with a source that is not an
// error type is rejected at that use.
#[derive(Debug, brevane::Error)]
#[error("failed")]
pub struct WithSource<S> {
    #[source]
    pub cause: S,
}

pub fn message(error: &WithSource<String>) -> String {
    error.to_string()
}

pub fn boxed(error: WithSource<String>) -> Box<dyn std::error::Error> {
    Box::new(error)
}
