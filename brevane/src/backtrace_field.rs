use std::backtrace::Backtrace;
use std::rc::Rc;
use std::sync::Arc;

/// What the derived code needs of a backtrace field that is not the source
/// but whose type the derive cannot tell from its spelling (anything but
/// `Backtrace` or `Option<Backtrace>`): `From` captures a backtrace into it
/// and `provide` offers the one it holds.
///
/// Every use goes through this one trait, placed at the field's type, so a
/// field that holds no backtrace gives one error there, whichever of the
/// uses the compiler meets, on any compiler.
///
/// ```
/// use brevane::__private::BacktraceField;
/// use std::backtrace::Backtrace;
///
/// let boxed = <Box<Backtrace> as BacktraceField>::capture();
/// let held: &Backtrace = BacktraceField::as_backtrace(&boxed);
/// assert!(std::ptr::eq(held, &*boxed));
/// ```
///
/// ```compile_fail,E0277
/// use brevane::__private::BacktraceField;
///
/// let _ = <String as BacktraceField>::capture;
/// ```
#[diagnostic::on_unimplemented(
    message = "the `#[backtrace]` field's type `{Self}` is not a backtrace",
    label = "not a `std::backtrace::Backtrace`",
    note = "a `#[backtrace]` field that is not the source holds the error's own backtrace: \
            a `Backtrace`, a `Box`, `Arc` or `Rc` of one, or an `Option` of these"
)]
pub trait BacktraceField: Sized {
    /// A backtrace of the caller, as `Backtrace::capture` takes it.
    fn capture() -> Self;
    fn as_backtrace(&self) -> &Backtrace;
}

impl BacktraceField for Backtrace {
    fn capture() -> Self {
        Backtrace::capture()
    }

    fn as_backtrace(&self) -> &Backtrace {
        self
    }
}

// `Box`, `Arc` and `Rc` of a backtrace, the pointers that `From<Backtrace>`
// builds and that dereference to it, each written out: rustc lists these
// impls in its error, and would point into a macro for them.
impl BacktraceField for Box<Backtrace> {
    fn capture() -> Self {
        Box::new(Backtrace::capture())
    }

    fn as_backtrace(&self) -> &Backtrace {
        self
    }
}

impl BacktraceField for Arc<Backtrace> {
    fn capture() -> Self {
        Arc::new(Backtrace::capture())
    }

    fn as_backtrace(&self) -> &Backtrace {
        self
    }
}

impl BacktraceField for Rc<Backtrace> {
    fn capture() -> Self {
        Rc::new(Backtrace::capture())
    }

    fn as_backtrace(&self) -> &Backtrace {
        self
    }
}
