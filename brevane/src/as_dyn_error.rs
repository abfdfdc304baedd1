// The same trait either way; `core::error::Error` needs Rust 1.81, so the std
// build keeps naming it through `std`.
#[cfg(not(feature = "std"))]
use core::error::Error;
use core::panic::{RefUnwindSafe, UnwindSafe};
#[cfg(feature = "std")]
use std::error::Error;

/// Views a source field as `&dyn Error`, for `source()` bodies.
///
/// Implemented for every type that [`SourceError`] is implemented for: every
/// sized error type and the error trait objects with any of the auto traits
/// `Send`, `Sync`, `UnwindSafe` and `RefUnwindSafe`, so a boxed `dyn Error`
/// field is reached by auto-deref. The lifetime parameter lets a field of a generic `T: Error` without
/// `'static` be viewed as `dyn Error + 'a`, which is enough to forward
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

// One impl for every type, sized or not, bounded by `SourceError` alone:
// when a field is no error, each bound that rustc lists is of that one trait,
// so the first line of its error is `SourceError`'s message (rustc uses it
// when the receiver's type has no lifetime, as a struct field's type mostly
// has not), and no `str: Sized` note joins it.
impl<'a, T: SourceError<'a> + ?Sized> AsDynError<'a> for T {
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self.as_dyn_source()
    }
}

/// What a source field's type must be: an error type, or an error trait
/// object; the bound of [`AsDynError`], whose message rustc shows for a
/// source field that is no error.
#[cfg_attr(
    feature = "std",
    diagnostic::on_unimplemented(
        message = "the source field's type `{Self}` must implement `std::error::Error`",
        label = "`{Self}` is not an error type",
        note = "a field marked `#[source]` or `#[from]`, a field named `source`, and the only \
                field of an `#[error(transparent)]` type are error sources"
    )
)]
#[cfg_attr(
    not(feature = "std"),
    diagnostic::on_unimplemented(
        message = "the source field's type `{Self}` must implement `core::error::Error`",
        label = "`{Self}` is not an error type",
        note = "a field marked `#[source]` or `#[from]`, a field named `source`, and the only \
                field of an `#[error(transparent)]` type are error sources"
    )
)]
pub trait SourceError<'a>: sealed::Sealed {
    fn as_dyn_source(&self) -> &(dyn Error + 'a);
}

impl<'a, T: Error + 'a> SourceError<'a> for T {
    fn as_dyn_source(&self) -> &(dyn Error + 'a) {
        self
    }
}

/// `SourceError` for `dyn Error` with each set of auto traits written after
/// it. `dyn Error + Send` and `dyn Error` are different types, and a generic
/// impl over unsized `T` could not turn `&T` into `&dyn Error`, so every set
/// has its own impl.
macro_rules! trait_object_sources {
    ($(($($auto:ident),*))*) => {
        $(
            impl<'a> SourceError<'a> for dyn Error $(+ $auto)* + 'a {
                fn as_dyn_source(&self) -> &(dyn Error + 'a) {
                    self
                }
            }
        )*
    };
}

// Every subset of the four auto traits that error objects carry: `Send` and
// `Sync` for threads, `UnwindSafe` and `RefUnwindSafe` for `catch_unwind`
// (an `Arc<dyn Error + RefUnwindSafe>` or a `&` of one is `UnwindSafe`).
trait_object_sources! {
    ()
    (Send)
    (Sync)
    (Send, Sync)
    (UnwindSafe)
    (Send, UnwindSafe)
    (Sync, UnwindSafe)
    (Send, Sync, UnwindSafe)
    (RefUnwindSafe)
    (Send, RefUnwindSafe)
    (Sync, RefUnwindSafe)
    (Send, Sync, RefUnwindSafe)
    (UnwindSafe, RefUnwindSafe)
    (Send, UnwindSafe, RefUnwindSafe)
    (Sync, UnwindSafe, RefUnwindSafe)
    (Send, Sync, UnwindSafe, RefUnwindSafe)
}

mod sealed {
    pub trait Sealed {}
    impl<T: super::Error + ?Sized> Sealed for T {}
}
