//! `BrevaneProvide`, which only exists with generic member access; the other
//! runtime items are tested from outside, as the derived code uses them, in
//! the `brevane-tests` crate.

use crate::__private::BrevaneProvide as _;
use std::error::{request_ref, Error, Request};
use std::fmt;

#[derive(Debug)]
struct Inner(String);

impl fmt::Display for Inner {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("inner")
    }
}

impl Error for Inner {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        request.provide_ref::<String>(&self.0);
    }
}

/// Forwards `provide` to its boxed source the way derived code does.
#[derive(Debug)]
struct Outer {
    source: Box<dyn Error + Send + Sync>,
}

impl fmt::Display for Outer {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("outer")
    }
}

impl Error for Outer {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        self.source.brevane_provide(request);
    }
}

/// Forwards through a `&S` binding, as in an `if let` or a match arm.
#[derive(Debug)]
struct Plain<S>(S);

impl<S: fmt::Debug> fmt::Display for Plain<S> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("plain")
    }
}

impl<S: Error> Error for Plain<S> {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        if let Some(source) = Some(&self.0) {
            source.brevane_provide(request);
        }
    }
}

#[test]
fn provide_reaches_the_source_through_a_box_and_a_binding() {
    let boxed = Outer {
        source: Box::new(Inner("from the box".into())),
    };
    assert_eq!(
        request_ref::<String>(&boxed).map(String::as_str),
        Some("from the box")
    );

    let sized = Plain(Inner("from the field".into()));
    assert_eq!(
        request_ref::<String>(&sized).map(String::as_str),
        Some("from the field")
    );

    let silent = Plain(fmt::Error);
    assert_eq!(request_ref::<String>(&silent), None);
}
