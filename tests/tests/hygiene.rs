//! The generated code names everything by absolute path: derived types in a
//! module that shadows the prelude's names (and `core`-like module names)
//! still compile and behave, and user names that match the derive's own
//! vocabulary (`Error`, `Display`, `Formatter`, ...) are harmless.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error as StdError;
use std::io;

pub mod shadowed {
    #![allow(dead_code, non_camel_case_types, clippy::upper_case_acronyms)]

    pub struct Option;
    pub struct Some;
    pub struct None;
    pub struct Result;
    pub struct Ok;
    pub struct Err;
    pub struct Box;
    pub struct Default;
    pub struct From;
    pub struct Into;
    pub struct Debug;
    pub struct Display;
    pub struct Formatter;
    pub struct Send;
    pub struct Sync;
    pub struct Sized;
    pub struct String;
    pub struct ToString;
    pub struct AsRef;
    pub struct AsDisplay;
    pub struct AsDynError;
    pub struct __private;

    /// Modules named like the crates and modules the generated code uses.
    pub mod core {}
    pub mod fmt {}
    pub mod error {}
    pub mod convert {}
    pub mod option {}
    pub mod result {}

    // Macros named like the ones the generated code calls, in textual scope
    // of the derives below.
    #[allow(unused_macros)]
    macro_rules! write {
        ($($tt:tt)*) => {
            compile_error!("the local write! was used")
        };
    }
    #[allow(unused_macros)]
    macro_rules! format_args {
        ($($tt:tt)*) => {
            compile_error!("the local format_args! was used")
        };
    }
    #[allow(unused_macros)]
    macro_rules! unreachable {
        ($($tt:tt)*) => {
            compile_error!("the local unreachable! was used")
        };
    }

    #[derive(::core::fmt::Debug, brevane::Error)]
    pub enum Shadowed {
        #[error("io {0}")]
        Io(#[from] ::std::io::Error),
        #[error("optional {code:#x}")]
        Optional {
            #[source]
            cause: ::core::option::Option<::std::io::Error>,
            code: u32,
        },
        #[error(transparent)]
        Boxed(
            ::std::boxed::Box<
                dyn ::std::error::Error + ::core::marker::Send + ::core::marker::Sync,
            >,
        ),
        #[error("{}", .0)]
        Text(&'static str),
        #[error("unit")]
        Unit,
    }

    #[derive(::core::fmt::Debug, brevane::Error)]
    #[error("struct {source}")]
    pub struct ShadowedStruct<T> {
        #[from]
        source: ShadowedSource<T>,
    }

    #[derive(::core::fmt::Debug, brevane::Error)]
    #[error("source {value} {value:?}")]
    pub struct ShadowedSource<T> {
        pub value: T,
    }

    #[derive(::core::fmt::Debug, brevane::Error)]
    #[error(transparent)]
    pub struct ShadowedTransparent(#[from] pub Shadowed);

    #[derive(::core::fmt::Debug, brevane::Error)]
    pub enum Empty {}
}

#[test]
fn prelude_names_shadowed_in_the_module() {
    use shadowed::{Shadowed, ShadowedSource, ShadowedStruct, ShadowedTransparent};

    let io = Shadowed::from(io::Error::other("disk"));
    assert_eq!(io.to_string(), "io disk");
    assert_eq!(io.source().unwrap().to_string(), "disk");
    let optional = Shadowed::Optional {
        cause: None,
        code: 255,
    };
    assert_eq!(optional.to_string(), "optional 0xff");
    assert!(optional.source().is_none());
    let boxed = Shadowed::Boxed("boxed".into());
    assert_eq!(boxed.to_string(), "boxed");
    assert_eq!(Shadowed::Text("text").to_string(), "text");
    assert_eq!(Shadowed::Unit.to_string(), "unit");

    let structure = ShadowedStruct::from(ShadowedSource { value: 3 });
    assert_eq!(structure.to_string(), "struct source 3 3");
    assert_eq!(structure.source().unwrap().to_string(), "source 3 3");

    let transparent = ShadowedTransparent::from(Shadowed::Unit);
    assert_eq!(transparent.to_string(), "unit");
}

/// A derived type named `Error` with a variant named `Error`, a derived type
/// named `Display`, and fields named like the generated code's locals.
pub mod vocabulary {
    use std::io;

    #[derive(Debug, brevane::Error)]
    pub enum Error {
        #[error("the error variant")]
        Error,
        #[error("io")]
        Io(#[from] io::Error),
        #[error("nested: {0}")]
        Nested(#[source] Box<Error>),
    }

    #[derive(Debug, brevane::Error)]
    #[error("a type named Display")]
    pub struct Display;

    #[derive(Debug, brevane::Error)]
    #[error("a type named Formatter: {0}")]
    pub struct Formatter(#[source] pub Error);

    #[derive(Debug, brevane::Error)]
    pub enum Locals {
        #[error("{transparent} {backtrace} {request} {formatter} {_0}")]
        Named {
            transparent: u8,
            backtrace: u8,
            request: u8,
            formatter: u8,
            _0: u8,
        },
        #[error(transparent)]
        Wrapped { transparent: Error },
    }

    pub type Result<T> = std::result::Result<T, Error>;

    pub fn fails() -> Result<()> {
        Err(io::Error::other("io failed"))?
    }
}

#[test]
fn user_names_that_match_the_derives_vocabulary() {
    use vocabulary::{Display, Error, Formatter, Locals};

    assert_eq!(Error::Error.to_string(), "the error variant");
    let nested = Error::Nested(Box::new(Error::Error));
    assert_eq!(nested.to_string(), "nested: the error variant");
    assert_eq!(nested.source().unwrap().to_string(), "the error variant");
    let io = vocabulary::fails().unwrap_err();
    assert_eq!(io.source().unwrap().to_string(), "io failed");

    assert_eq!(Display.to_string(), "a type named Display");
    let formatter = Formatter(Error::Error);
    assert_eq!(
        formatter.to_string(),
        "a type named Formatter: the error variant"
    );
    assert!(formatter.source().unwrap().is::<Error>());

    let named = Locals::Named {
        transparent: 1,
        backtrace: 2,
        request: 3,
        formatter: 4,
        _0: 5,
    };
    assert_eq!(named.to_string(), "1 2 3 4 5");
    assert!(named.source().is_none());
    let wrapped = Locals::Wrapped {
        transparent: Error::Nested(Box::new(Error::Error)),
    };
    assert_eq!(wrapped.to_string(), "nested: the error variant");
    assert_eq!(wrapped.source().unwrap().to_string(), "the error variant");
}

/// `Self` in the user's arguments is the derived type.
#[derive(Debug, brevane::Error)]
#[error("{} #{}", Self::NAME, .0)]
pub struct UsesSelf(u8);

impl UsesSelf {
    const NAME: &'static str = "uses self";
}

#[test]
fn self_in_arguments_and_types_in_function_bodies() {
    assert_eq!(UsesSelf(2).to_string(), "uses self #2");

    #[derive(Debug, brevane::Error)]
    #[error("local {0}")]
    struct Local(#[source] io::Error);

    let local = Local(io::Error::other("inside"));
    assert_eq!(local.to_string(), "local inside");
    assert_eq!(local.source().unwrap().to_string(), "inside");
}
