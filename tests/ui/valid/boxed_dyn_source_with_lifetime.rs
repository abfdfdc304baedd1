// The lifetime rule looks only at lifetime arguments of the last path segment,
// so `Box<dyn Error + 'a>` passes the derive; `source()` must return a
// `'static` error, and the compiler rejects the generated method. This is the
// only error.
use std::error::Error;

#[derive(Debug, brevane::Error)]
#[error("boxed")]
pub struct Boxed<'a> {
    #[source]
    pub inner: Box<dyn Error + 'a>,
}

pub fn show(e: &Boxed<'_>) -> String {
    e.to_string()
}
