// The same trait either way; `core::error::Error` needs Rust 1.81, so the std
// build keeps naming it through `std`.
#[cfg(not(feature = "std"))]
use core::error::Error;
#[cfg(feature = "std")]
use std::error::Error;

/// Views a source field as `&dyn Error`, for `source()` bodies.
///
/// Implemented for every sized error type and for the error trait objects
/// (also with `Send` and `Sync`), so a boxed `dyn Error` field is reached by
/// auto-deref. The lifetime parameter lets a field of a generic `T: Error`
/// without `'static` be viewed as `dyn Error + 'a`, which is enough to forward
/// `source()` through it.
///
/// ```
/// use brevane::__private::AsDynError as _;
/// use core::error::Error;
///
/// let boxed: Box<dyn Error + Send + Sync> = "inner".into();
/// let error: &(dyn Error + 'static) = boxed.as_dyn_error();
/// assert_eq!(error.to_string(), "inner");
///
/// fn forward<T: Error>(inner: &T) -> Option<&(dyn Error + 'static)> {
///     Error::source(inner.as_dyn_error())
/// }
/// # let _ = forward(&std::fmt::Error);
/// ```
pub trait AsDynError<'a>: sealed::Sealed {
    fn as_dyn_error(&self) -> &(dyn Error + 'a);
}

impl<'a, T: Error + 'a> AsDynError<'a> for T {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + 'a {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Send + 'a {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Sync + 'a {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Send + Sync + 'a {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

mod sealed {
    pub trait Sealed {}
    impl<T: super::Error + ?Sized> Sealed for T {}
}
