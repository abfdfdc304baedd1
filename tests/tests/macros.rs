//! Error types written by `macro_rules!`: the derive then receives fragments
//! wrapped in invisible groups (`$t:ty`, `$e:expr`, `$msg:literal`) and must
//! read through them.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::io;

/// The message comes from the caller, the field's name from the macro body.
macro_rules! make {
    ($name:ident, $t:ty, $msg:literal) => {
        #[derive(Debug, brevane::Error)]
        #[error($msg)]
        pub struct $name {
            pub value: $t,
        }
    };
}

make!(MadePlain, (), "no placeholder");

/// Field name and message both from the caller.
macro_rules! make_field {
    ($name:ident, $field:ident, $t:ty, $msg:literal) => {
        #[derive(Debug, brevane::Error)]
        #[error($msg)]
        pub struct $name {
            pub $field: $t,
        }
    };
}

make_field!(FieldFromCaller, value, u32, "number {value}");

/// A positional field is bound under the format string's own span.
macro_rules! make_tuple {
    ($name:ident, $t:ty, $msg:literal) => {
        #[derive(Debug, brevane::Error)]
        #[error($msg)]
        pub struct $name(pub $t);
    };
}

make_tuple!(MadeTuple, u32, "number {0} {0:?}");

/// The message written in the macro body: `.value` shorthand.
macro_rules! make_shorthand {
    ($name:ident, $t:ty) => {
        #[derive(Debug, brevane::Error)]
        #[error("shorthand {} {value}", .value)]
        pub struct $name {
            pub value: $t,
        }
    };
}

make_shorthand!(MadeShorthand, u8);

macro_rules! with_expr {
    ($name:ident, $e:expr) => {
        #[derive(Debug, brevane::Error)]
        #[error("{} and {}", $e, .0)]
        pub struct $name(pub u8);
    };
}

with_expr!(ConstantExpr, 40 + 2);
with_expr!(CallExpr, "abc".len());

macro_rules! with_named_expr {
    ($name:ident, $e:expr) => {
        #[derive(Debug, brevane::Error)]
        #[error("{x} {y}", x = $e)]
        pub struct $name {
            pub y: u8,
        }
    };
}

with_named_expr!(NamedExpr, 1 + 1);

macro_rules! wrapper {
    ($name:ident, $source:ty) => {
        #[derive(Debug, brevane::Error)]
        #[error("wrapped")]
        pub struct $name {
            #[from]
            pub source: $source,
        }
    };
}

wrapper!(IoWrapper, io::Error);
wrapper!(FmtWrapper, std::fmt::Error);

macro_rules! transparent {
    ($name:ident, $inner:ty) => {
        #[derive(Debug, brevane::Error)]
        #[error(transparent)]
        pub struct $name(#[from] $inner);
    };
}

transparent!(Opaque, IoWrapper);

macro_rules! variants {
    ($name:ident { $($variant:ident($t:ty) = $msg:literal),* $(,)? }) => {
        #[derive(Debug, brevane::Error)]
        pub enum $name {
            $(
                #[error($msg)]
                $variant(#[source] $t),
            )*
        }
    };
}

variants!(Generated {
    Io(io::Error) = "io failed",
    Fmt(std::fmt::Error) = "fmt failed",
});

macro_rules! discriminants {
    ($name:ident, $a:expr, $b:expr) => {
        #[derive(Debug, Clone, Copy, brevane::Error)]
        #[repr(u16)]
        pub enum $name {
            #[error("first")]
            First = $a,
            #[error("second, {}", *self as u16)]
            Second = $b,
        }
    };
}

discriminants!(Coded, 1 << 4, 0x100 + 2);

macro_rules! generic {
    ($name:ident<$param:ident>, $msg:literal) => {
        #[derive(Debug, brevane::Error)]
        #[error($msg)]
        pub struct $name<$param>(pub $param);
    };
}

generic!(MadeGeneric<T>, "generic {0}");

#[test]
fn macro_generated_types() {
    let cases: [(&str, String, &str); 10] = [
        (
            "field and message from the caller",
            FieldFromCaller { value: 7 }.to_string(),
            "number 7",
        ),
        (
            "positional field in the caller's message",
            MadeTuple(8).to_string(),
            "number 8 8",
        ),
        (
            "message and field in the macro body",
            MadeShorthand { value: 9 }.to_string(),
            "shorthand 9 9",
        ),
        (
            "literal message without placeholders",
            MadePlain { value: () }.to_string(),
            "no placeholder",
        ),
        (
            "expression argument",
            ConstantExpr(1).to_string(),
            "42 and 1",
        ),
        (
            "call expression argument",
            CallExpr(2).to_string(),
            "3 and 2",
        ),
        (
            "named expression argument",
            NamedExpr { y: 5 }.to_string(),
            "2 5",
        ),
        ("discriminant", Coded::First.to_string(), "first"),
        (
            "discriminant from an expression",
            Coded::Second.to_string(),
            "second, 258",
        ),
        (
            "generic with an ident parameter",
            MadeGeneric('g').to_string(),
            "generic g",
        ),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
    assert_eq!(Coded::First as u16, 16);
}

#[test]
fn macro_generated_sources_and_conversions() {
    let io: IoWrapper = io::Error::other("disk").into();
    assert_eq!(io.source().unwrap().to_string(), "disk");
    let fmt = FmtWrapper::from(std::fmt::Error);
    assert!(fmt.source().unwrap().is::<std::fmt::Error>());

    let opaque = Opaque::from(IoWrapper::from(io::Error::other("deep")));
    assert_eq!(opaque.to_string(), "wrapped");
    assert_eq!(opaque.source().unwrap().to_string(), "deep");

    let generated = Generated::Io(io::Error::other("gen"));
    assert_eq!(generated.to_string(), "io failed");
    assert_eq!(generated.source().unwrap().to_string(), "gen");
    assert_eq!(Generated::Fmt(std::fmt::Error).to_string(), "fmt failed");
}

/// Hygiene and invisible groups of `macro_rules!`-generated declarations.
mod through_macros {
    use std::error::Error as _;
    use std::io;

    // `{value}` in the caller's string and the field `value` written in the
    // macro body have different hygiene contexts: the generated
    // `value = value.as_display()` must take the field's span to find the
    // binding of the field.
    make!(MadeNumber, u32, "number {value}");
    make!(MadeText, String, "text {value:?}");

    #[test]
    fn a_field_named_in_the_macro_body_and_a_message_from_the_caller() {
        assert_eq!(MadeNumber { value: 7 }.to_string(), "number 7");
        assert_eq!(MadeText { value: "t".into() }.to_string(), "text \"t\"");
    }

    /// A `$t:ty` fragment reaches the derive as a type in an invisible group.
    macro_rules! optional_source {
        ($name:ident, $t:ty) => {
            #[derive(Debug, brevane::Error)]
            #[error("optional")]
            pub struct $name {
                pub source: $t,
            }
        };
    }

    // `Option<E>` inside the invisible group is still optional: `source()`
    // must look into the `Option`.
    optional_source!(OptionalThroughTy, Option<io::Error>);

    macro_rules! generic_through_ty {
        ($name:ident, $t:ty) => {
            #[derive(Debug, brevane::Error)]
            #[error("generic {0}")]
            pub struct $name<T>(pub $t);
        };
    }

    // The parameter `T` inside the invisible group is a use of `T`: the
    // inferred `T: Display` bound makes `Display` compile.
    generic_through_ty!(GenericThroughTy, T);

    #[test]
    fn types_from_ty_fragments() {
        let some = OptionalThroughTy {
            source: Some(io::Error::other("inner")),
        };
        assert_eq!(some.source().unwrap().to_string(), "inner");
        assert!(OptionalThroughTy { source: None }.source().is_none());
        assert_eq!(GenericThroughTy(3).to_string(), "generic 3");
    }
}

/// Attributes passed as `$m:meta` and a `$vis:vis` visibility: the derive's
/// own attributes arrive inside invisible groups within the brackets.
macro_rules! with_meta {
    ($(#[$m:meta])* $vis:vis struct $name:ident { $(#[$fm:meta])* $field:ident: $t:ty }) => {
        #[derive(Debug, brevane::Error)]
        $(#[$m])*
        $vis struct $name {
            $(#[$fm])*
            $field: $t,
        }
    };
}

with_meta! {
    #[error("wrapped: {cause}")]
    pub struct FromMeta { #[source] cause: std::fmt::Error }
}

#[test]
fn attributes_and_visibility_from_fragments() {
    use std::error::Error as _;
    let error = FromMeta {
        cause: std::fmt::Error,
    };
    assert_eq!(
        error.to_string(),
        "wrapped: an error occurred when formatting an argument"
    );
    assert!(error.source().unwrap().is::<std::fmt::Error>());
}

/// Variant attributes from `$m:meta`: the transparent arm's binding and the
/// generated method's `self` must resolve whatever hygiene the attribute has.
macro_rules! enum_with_meta {
    ($name:ident { $($(#[$m:meta])* $variant:ident($t:ty)),* $(,)? }) => {
        #[derive(Debug, brevane::Error)]
        pub enum $name {
            $($(#[$m])* $variant($t)),*
        }
    };
}

enum_with_meta!(MetaEnum {
    #[error(transparent)]
    Io(std::io::Error),
    #[error("code {0}")]
    Code(u8),
});

macro_rules! transparent_with_meta {
    ($(#[$m:meta])* $name:ident($t:ty)) => {
        #[derive(Debug, brevane::Error)]
        $(#[$m])*
        pub struct $name(#[from] $t);
    };
}

transparent_with_meta!(
    #[error(transparent)]
    MetaTransparent(std::io::Error)
);

#[test]
fn transparent_attributes_from_fragments() {
    use std::error::Error as _;
    let io = MetaEnum::Io(std::io::Error::other("disk"));
    assert_eq!(io.to_string(), "disk");
    assert!(io.source().is_none());
    assert_eq!(MetaEnum::Code(7).to_string(), "code 7");
    let wrapped = MetaTransparent::from(std::io::Error::other("inner"));
    assert_eq!(wrapped.to_string(), "inner");
}
