use core::fmt::Display;
#[cfg(feature = "std")]
use std::path::{Path, PathBuf};

/// Turns the binding of a field named in an `#[error("...")]` string into
/// something that implements `Display`.
///
/// A `Display` value prints as itself. `Path` and `PathBuf` have no `Display`,
/// so they print through `.display()`. The generated code calls the method on
/// a `&Field` binding: method resolution finds the impl on `&T` for displayable
/// types first, and otherwise dereferences to `Path`. (A blanket impl on `T`
/// could not coexist with one on the foreign `Path`.)
///
/// ```
/// use brevane::__private::AsDisplay as _;
/// use std::path::PathBuf;
///
/// let path = &PathBuf::from("/tmp/data.json");
/// let name = &String::from("data");
/// assert_eq!(format!("{} {}", path.as_display(), name.as_display()), "/tmp/data.json data");
/// ```
pub trait AsDisplay<'a>: sealed::Sealed {
    type Target: Display;

    fn as_display(&'a self) -> Self::Target;
}

impl<'a, T: Display + ?Sized + 'a> AsDisplay<'a> for &T {
    type Target = &'a T;

    fn as_display(&'a self) -> &'a T {
        self
    }
}

#[cfg(feature = "std")]
impl<'a> AsDisplay<'a> for Path {
    type Target = std::path::Display<'a>;

    fn as_display(&'a self) -> std::path::Display<'a> {
        self.display()
    }
}

#[cfg(feature = "std")]
impl<'a> AsDisplay<'a> for PathBuf {
    type Target = std::path::Display<'a>;

    fn as_display(&'a self) -> std::path::Display<'a> {
        self.display()
    }
}

mod sealed {
    use core::fmt::Display;
    #[cfg(feature = "std")]
    use std::path::{Path, PathBuf};

    pub trait Sealed {}
    impl<T: Display + ?Sized> Sealed for &T {}
    #[cfg(feature = "std")]
    impl Sealed for Path {}
    #[cfg(feature = "std")]
    impl Sealed for PathBuf {}
}
