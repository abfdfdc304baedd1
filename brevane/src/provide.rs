use std::error::{Error, Request};

/// Forwards a `provide()` request to a source field, so that what the source
/// provides (its backtrace, for one) reaches the caller.
///
/// Exists only where the compiler offers generic member access
/// (`std::error::Request`); the build script detects it.
pub trait BrevaneProvide: sealed::Sealed {
    fn brevane_provide<'a>(&'a self, request: &mut Request<'a>);
}

impl<T: Error + ?Sized> BrevaneProvide for T {
    fn brevane_provide<'a>(&'a self, request: &mut Request<'a>) {
        self.provide(request);
    }
}

mod sealed {
    pub trait Sealed {}
    impl<T: std::error::Error + ?Sized> Sealed for T {}
}
