//! Backtraces through generic member access: `request_ref::<Backtrace>`
//! finds the value's own backtrace field (chosen by type or by
//! `#[backtrace]`), or the one its source provides, and the derived `From`
//! captures a fresh backtrace into the backtrace field.
//!
//! Needs a compiler that allows `#![feature(error_generic_member_access)]`:
//! `RUSTC_BOOTSTRAP=1 cargo test -p brevane-tests --features backtrace`.
#![deny(warnings)]
#![cfg(feature = "backtrace")]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::{request_ref, Error};
use std::io;
use std::sync::Once;

/// Turns on capturing for the whole process before the first capture:
/// `Backtrace::capture` reads the environment once and caches the answer, and
/// tests run on several threads, so every test that captures calls this
/// first.
fn enable_capture() {
    static ENABLE: Once = Once::new();
    ENABLE.call_once(|| std::env::set_var("RUST_LIB_BACKTRACE", "1"));
}

/// The backtrace a caller finds through `provide`.
fn provided(error: &dyn Error) -> Option<&Backtrace> {
    request_ref::<Backtrace>(error)
}

fn same(found: Option<&Backtrace>, field: &Backtrace) -> bool {
    found.is_some_and(|found| std::ptr::eq(found, field))
}

/// An inner error with a backtrace of its own.
#[derive(Debug, brevane::Error)]
#[error("inner")]
pub struct Inner {
    backtrace: Backtrace,
}

impl Inner {
    fn new() -> Inner {
        Inner {
            backtrace: Backtrace::disabled(),
        }
    }
}

#[derive(Debug, brevane::Error)]
#[error("by type")]
pub struct ByType {
    backtrace: Backtrace,
}

#[derive(Debug, brevane::Error)]
#[error("by attribute")]
pub struct ByAttribute {
    #[backtrace]
    bt: Backtrace,
}

#[derive(Debug, brevane::Error)]
#[error("optional")]
pub struct Optional {
    #[backtrace]
    bt: Option<Backtrace>,
}

/// Without the attribute an `Option<Backtrace>` is an ordinary field.
#[derive(Debug, brevane::Error)]
#[error("optional without attribute")]
pub struct OptionalUnmarked {
    pub bt: Option<Backtrace>,
}

#[derive(Debug, brevane::Error)]
#[error("positional")]
pub struct Positional(pub u8, Backtrace);

#[test]
fn the_own_backtrace_field_is_provided() {
    let by_type = ByType {
        backtrace: Backtrace::disabled(),
    };
    assert!(same(provided(&by_type), &by_type.backtrace));
    let by_attribute = ByAttribute {
        bt: Backtrace::disabled(),
    };
    assert!(same(provided(&by_attribute), &by_attribute.bt));
    let positional = Positional(1, Backtrace::disabled());
    assert!(same(provided(&positional), &positional.1));

    let some = Optional {
        bt: Some(Backtrace::disabled()),
    };
    assert!(same(provided(&some), some.bt.as_ref().unwrap()));
    assert!(provided(&Optional { bt: None }).is_none());
    let unmarked = OptionalUnmarked {
        bt: Some(Backtrace::disabled()),
    };
    assert!(provided(&unmarked).is_none());
}

/// `#[backtrace]` on the source: the request goes to the source.
#[derive(Debug, brevane::Error)]
#[error("forwarding")]
pub struct Forwarding {
    #[backtrace]
    source: Inner,
}

/// The same through an optional source.
#[derive(Debug, brevane::Error)]
#[error("forwarding optional")]
pub struct ForwardingOptional {
    #[backtrace]
    #[source]
    inner: Option<Inner>,
}

/// A source and an own backtrace: the source is asked first.
#[derive(Debug, brevane::Error)]
#[error("both")]
pub struct Both {
    source: Inner,
    backtrace: Backtrace,
}

/// A source without a backtrace of its own and an own backtrace.
#[derive(Debug, brevane::Error)]
#[error("io and own")]
pub struct IoAndOwn {
    source: io::Error,
    #[backtrace]
    bt: Option<Backtrace>,
}

/// Explicit `#[backtrace]` beside a separate source: a struct asks the source
/// first, then provides its own.
#[derive(Debug, brevane::Error)]
#[error("explicit")]
pub struct ExplicitWithSource {
    #[source]
    cause: Inner,
    #[backtrace]
    bt: Backtrace,
}

#[test]
fn a_sources_backtrace_reaches_the_caller() {
    let forwarding = Forwarding {
        source: Inner::new(),
    };
    assert!(same(provided(&forwarding), &forwarding.source.backtrace));
    let optional = ForwardingOptional {
        inner: Some(Inner::new()),
    };
    assert!(same(
        provided(&optional),
        &optional.inner.as_ref().unwrap().backtrace
    ));
    assert!(provided(&ForwardingOptional { inner: None }).is_none());

    let both = Both {
        source: Inner::new(),
        backtrace: Backtrace::disabled(),
    };
    assert!(same(provided(&both), &both.source.backtrace));

    let io_and_own = IoAndOwn {
        source: io::Error::other("io"),
        bt: Some(Backtrace::disabled()),
    };
    assert!(same(provided(&io_and_own), io_and_own.bt.as_ref().unwrap()));

    let explicit = ExplicitWithSource {
        cause: Inner::new(),
        bt: Backtrace::disabled(),
    };
    assert!(same(provided(&explicit), &explicit.cause.backtrace));
}

/// A transparent wrapper has no backtrace field, so it provides nothing of its
/// own; its inner error's backtrace is not forwarded either.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Transparent(Inner);

#[test]
fn a_transparent_wrapper_provides_no_backtrace() {
    let transparent = Transparent(Inner::new());
    assert_eq!(transparent.to_string(), "inner");
    assert!(provided(&transparent).is_none());
}

#[derive(Debug, brevane::Error)]
#[error("converted")]
pub struct FromCaptures {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
}

#[derive(Debug, brevane::Error)]
#[error("converted optional")]
pub struct FromCapturesOptional {
    #[from]
    source: io::Error,
    #[backtrace]
    bt: Option<Backtrace>,
}

/// `#[from]` and `#[backtrace]` on one field: nothing to capture, the
/// request goes to the source.
#[derive(Debug, brevane::Error)]
#[error("converted forwarding")]
pub struct FromForwarding {
    #[from]
    #[backtrace]
    source: Inner,
}

fn convert_io() -> Result<(), FromCaptures> {
    Err(io::Error::other("io"))?
}

/// What is asserted about a backtrace the conversion captured: capturing was
/// enabled before it, so `Backtrace::capture` returned a captured backtrace
/// (a `Backtrace::disabled()` or a default would report `Disabled`), and its
/// frames include the function that ran the conversion, so it was taken
/// during the conversion and not copied from elsewhere.
fn assert_captured_in(backtrace: &Backtrace, function: &str) {
    assert_eq!(backtrace.status(), BacktraceStatus::Captured);
    let frames = backtrace.to_string();
    assert!(
        frames.contains(function),
        "`{function}` not in the captured frames:\n{frames}"
    );
}

#[test]
fn from_captures_a_fresh_backtrace() {
    enable_capture();
    let error = convert_io().unwrap_err();
    assert_eq!(error.source().unwrap().to_string(), "io");
    assert!(same(provided(&error), &error.backtrace));
    assert_captured_in(&error.backtrace, "convert_io");

    let optional = FromCapturesOptional::from(io::Error::other("io"));
    let bt = optional.bt.as_ref().expect("From fills Some");
    assert!(same(provided(&optional), bt));
    assert_captured_in(bt, "from_captures_a_fresh_backtrace");

    let forwarding = FromForwarding::from(Inner::new());
    assert!(same(provided(&forwarding), &forwarding.source.backtrace));
    assert_eq!(
        forwarding.source.backtrace.status(),
        BacktraceStatus::Disabled
    );
}

#[derive(Debug, brevane::Error)]
pub enum Variants {
    /// Case A: source and a backtrace chosen by its type; the source is asked
    /// first, then the own backtrace is provided.
    #[error("by type")]
    ByType { source: Inner, backtrace: Backtrace },
    /// Case A with a source that provides nothing.
    #[error("io by type")]
    IoByType {
        source: io::Error,
        backtrace: Backtrace,
    },
    /// Case A with an optional source.
    #[error("optional source")]
    OptionalSource {
        source: Option<Inner>,
        backtrace: Backtrace,
    },
    /// Case B: from and backtrace on the same field.
    #[error("from and backtrace")]
    FromAndBacktrace(
        #[from]
        #[backtrace]
        Inner,
    ),
    /// Case C: an explicit backtrace beside a separate source; only the own
    /// backtrace is provided.
    #[error("explicit")]
    Explicit {
        #[source]
        cause: Inner,
        #[backtrace]
        bt: Backtrace,
    },
    /// Case C with an optional backtrace and no source.
    #[error("optional backtrace")]
    OptionalBacktrace(#[backtrace] Option<Backtrace>),
    /// A from field and a backtrace by type: the conversion captures one.
    #[error("io converted")]
    Converted {
        #[from]
        source: io::Error,
        backtrace: Backtrace,
    },
    /// Case D: no backtrace field.
    #[error("plain")]
    Plain(#[source] Inner),
}

fn convert_variant() -> Result<(), Variants> {
    Err(io::Error::other("variant io"))?
}

#[test]
fn enum_variants_provide_per_case() {
    let by_type = Variants::ByType {
        source: Inner::new(),
        backtrace: Backtrace::disabled(),
    };
    let Variants::ByType { source, .. } = &by_type else {
        unreachable!()
    };
    assert!(same(provided(&by_type), &source.backtrace));

    let io = Variants::IoByType {
        source: io::Error::other("io"),
        backtrace: Backtrace::disabled(),
    };
    let Variants::IoByType { backtrace, .. } = &io else {
        unreachable!()
    };
    assert!(same(provided(&io), backtrace));

    let some = Variants::OptionalSource {
        source: Some(Inner::new()),
        backtrace: Backtrace::disabled(),
    };
    let Variants::OptionalSource {
        source: Some(inner),
        ..
    } = &some
    else {
        unreachable!()
    };
    assert!(same(provided(&some), &inner.backtrace));
    let none = Variants::OptionalSource {
        source: None,
        backtrace: Backtrace::disabled(),
    };
    let Variants::OptionalSource { backtrace, .. } = &none else {
        unreachable!()
    };
    assert!(same(provided(&none), backtrace));

    let from = Variants::from(Inner::new());
    let Variants::FromAndBacktrace(inner) = &from else {
        unreachable!()
    };
    assert!(same(provided(&from), &inner.backtrace));
    assert_eq!(from.source().unwrap().to_string(), "inner");

    let explicit = Variants::Explicit {
        cause: Inner::new(),
        bt: Backtrace::disabled(),
    };
    let Variants::Explicit { bt, .. } = &explicit else {
        unreachable!()
    };
    assert!(same(provided(&explicit), bt));
    assert_eq!(explicit.source().unwrap().to_string(), "inner");

    let optional = Variants::OptionalBacktrace(Some(Backtrace::disabled()));
    let Variants::OptionalBacktrace(Some(bt)) = &optional else {
        unreachable!()
    };
    assert!(same(provided(&optional), bt));
    assert!(provided(&Variants::OptionalBacktrace(None)).is_none());

    let plain = Variants::Plain(Inner::new());
    assert!(provided(&plain).is_none());
    assert_eq!(plain.source().unwrap().to_string(), "inner");
}

#[test]
fn enum_from_captures_a_fresh_backtrace() {
    enable_capture();
    let converted = convert_variant().unwrap_err();
    let Variants::Converted { source, backtrace } = &converted else {
        panic!("not converted: {converted:?}")
    };
    assert_eq!(source.to_string(), "variant io");
    assert!(same(provided(&converted), backtrace));
    assert_captured_in(backtrace, "convert_variant");
}

/// A generic source with a backtrace: the request reaches it through the
/// inferred `S: Error` bound.
#[derive(Debug, brevane::Error)]
#[error("generic")]
pub struct Generic<S> {
    #[backtrace]
    source: S,
}

#[test]
fn a_generic_source_forwards_the_request() {
    let generic = Generic {
        source: Inner::new(),
    };
    assert!(same(provided(&generic), &generic.source.backtrace));
    let io = Generic {
        source: io::Error::other("io"),
    };
    assert!(provided(&io).is_none());
}
