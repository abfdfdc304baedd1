//! Messages: what `#[error("...")]` makes `Display` print, for every way a
//! format string can name the value's fields, and for enums whose variants
//! inherit the enum's message.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt::Display;
use std::path::{Path, PathBuf};

#[derive(Debug, brevane::Error)]
#[error("cannot open {name} for {user}")]
pub struct NamedFields {
    name: String,
    user: &'static str,
}

#[derive(Debug, brevane::Error)]
#[error("line {0}: unexpected {1:?} after {0}")]
pub struct TupleFields(usize, char);

#[derive(Debug, brevane::Error)]
#[error("code {code:#x} {code:X} {code:o} {code:#b} {code:>6}| {code:<4}| {code:^5}| {code:+} {code:06}")]
pub struct Specs {
    code: u32,
}

#[derive(Debug, brevane::Error)]
#[error("ratio {ratio:e} {ratio:E} {ratio:.2} {ratio:>8.1}|")]
pub struct FloatSpecs {
    ratio: f64,
}

#[derive(Debug, brevane::Error)]
#[error("{name} and {name:?} and {name:>7}")]
pub struct SameFieldTwice {
    name: &'static str,
}

#[derive(Debug, brevane::Error)]
#[error("kind {r#type}, {r#type:?}; loop {r#loop}")]
pub struct RawIdentifiers {
    r#type: &'static str,
    r#loop: u8,
}

#[derive(Debug, brevane::Error)]
#[error("cannot read {path} (debug {path:?}), then {boxed}")]
pub struct Paths {
    path: PathBuf,
    boxed: Box<Path>,
}

#[derive(Debug, brevane::Error)]
#[error("{{literal}} {{{value}}} }}{{")]
pub struct EscapedBraces {
    value: u8,
}

#[derive(Debug, brevane::Error)]
#[error("a message without placeholders")]
pub struct NoBraces {
    pub unused: u8,
}

#[derive(Debug, brevane::Error)]
#[error("only a closing }} brace")]
pub struct OnlyClosingBrace;

#[derive(Debug, brevane::Error)]
#[error("tab\there\nnew \"line\" back\\slash \u{e9}\u{1F980} {v} \x41 \'")]
pub struct Escapes {
    v: u8,
}

#[derive(Debug, brevane::Error)]
#[error(r#"raw "{v}" \n stays"#)]
pub struct RawString {
    v: u8,
}

#[derive(Debug, brevane::Error)]
#[error("é ß {word} 日本 {word:?}")]
pub struct NonAscii {
    word: &'static str,
}

/// Multi-digit positions, adjacent placeholders and a field named in a
/// width.
#[derive(Debug, brevane::Error)]
#[error("{11}{10}{1} {0}{0:?} {12:>width$}|", width = 4)]
pub struct ManyFields(
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub u8,
    pub &'static str,
);

#[derive(Debug, brevane::Error)]
#[error("{name:>width$}|{name:<width$}|{pair:#?}")]
pub struct WidthFromField {
    name: &'static str,
    width: usize,
    pair: (u8, u8),
}

/// A field whose name starts with a non-ASCII letter.
#[derive(Debug, brevane::Error)]
#[error("über {über}")]
pub struct NonAsciiField {
    über: u8,
}

/// Fields removed by `#[cfg]` are not seen by the derive; `#[cfg_attr]`
/// can supply a helper attribute.
#[derive(Debug, brevane::Error)]
#[error("{shown}")]
pub struct ConfiguredFields {
    #[cfg(any())]
    hidden: u8,
    shown: u8,
    #[cfg_attr(all(), source)]
    cause: std::fmt::Error,
}

/// `{0}` in a struct with named fields is not a field: it refers to the first
/// explicit argument, beside the implicit `{name}`.
#[derive(Debug, brevane::Error)]
#[error("{0} {name} {1}", "first", 2)]
pub struct PositionalBesideNamed {
    name: &'static str,
}

pub const LIMIT: u32 = 64;

/// A placeholder naming something that is not a field reaches whatever the
/// name refers to where the message is formatted, here a constant.
#[derive(Debug, brevane::Error)]
#[error("over the limit of {LIMIT}: {used}")]
pub struct NotAField {
    used: u32,
}

#[derive(Debug, brevane::Error)]
#[error("unit struct")]
pub struct UnitStruct;

#[derive(Debug, brevane::Error)]
#[error("empty braces")]
pub struct EmptyBraces {}

#[derive(Debug, brevane::Error)]
#[error("empty tuple")]
pub struct EmptyTuple();

/// A field whose own type is a derived error prints through its `Display`.
#[derive(Debug, brevane::Error)]
#[error("outer: {inner}")]
pub struct Nested {
    inner: NamedFields,
}

/// Names that a `fmt` implementation might use for its own locals. (A field
/// named `__formatter` is the one exception: it is the formatter parameter's
/// name in the generated `fmt`, and the binding of the field shadows it.)
#[derive(Debug, brevane::Error)]
#[error("{f} {formatter} {fmt} {write} {result} {request}")]
pub struct LocalLookingFields {
    f: u8,
    formatter: u8,
    fmt: u8,
    write: u8,
    result: u8,
    request: u8,
}

#[test]
fn struct_messages() {
    let cases: [(&str, String, &str); 23] = [
        (
            "named fields",
            NamedFields {
                name: "a.txt".into(),
                user: "ann",
            }
            .to_string(),
            "cannot open a.txt for ann",
        ),
        (
            "positional fields, Debug spec, a field used twice",
            TupleFields(3, '}').to_string(),
            "line 3: unexpected '}' after 3",
        ),
        (
            "integer specs",
            Specs { code: 0x2a }.to_string(),
            "code 0x2a 2A 52 0b101010     42| 42  |  42  | +42 000042",
        ),
        (
            "float specs",
            FloatSpecs { ratio: 1250.0 }.to_string(),
            "ratio 1.25e3 1.25E3 1250.00   1250.0|",
        ),
        (
            "same field with Display then Debug",
            SameFieldTwice { name: "n" }.to_string(),
            "n and \"n\" and       n",
        ),
        (
            "raw identifiers",
            RawIdentifiers {
                r#type: "t",
                r#loop: 1,
            }
            .to_string(),
            "kind t, \"t\"; loop 1",
        ),
        (
            "paths print through display",
            Paths {
                path: PathBuf::from("/etc/a \"b\".conf"),
                boxed: Path::new("rel/c").into(),
            }
            .to_string(),
            "cannot read /etc/a \"b\".conf (debug \"/etc/a \\\"b\\\".conf\"), then rel/c",
        ),
        (
            "escaped braces",
            EscapedBraces { value: 5 }.to_string(),
            "{literal} {5} }{",
        ),
        (
            "no braces",
            NoBraces { unused: 0 }.to_string(),
            "a message without placeholders",
        ),
        (
            "only a closing brace",
            OnlyClosingBrace.to_string(),
            "only a closing } brace",
        ),
        (
            "escapes in the literal",
            Escapes { v: 7 }.to_string(),
            "tab\there\nnew \"line\" back\\slash é🦀 7 A '",
        ),
        (
            "raw string literal",
            RawString { v: 8 }.to_string(),
            "raw \"8\" \\n stays",
        ),
        (
            "non-ASCII text around placeholders",
            NonAscii { word: "wört" }.to_string(),
            "é ß wört 日本 \"wört\"",
        ),
        (
            "{0} beside a named field refers to the explicit arguments",
            PositionalBesideNamed { name: "n" }.to_string(),
            "first n 2",
        ),
        (
            "a name that is not a field",
            NotAField { used: 70 }.to_string(),
            "over the limit of 64: 70",
        ),
        (
            "multi-digit positions",
            ManyFields(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "z").to_string(),
            "11101 00    z|",
        ),
        (
            "width from a field, pretty Debug",
            WidthFromField {
                name: "ab",
                width: 4,
                pair: (1, 2),
            }
            .to_string(),
            "  ab|ab  |(\n    1,\n    2,\n)",
        ),
        (
            "non-ASCII field name",
            NonAsciiField { über: 1 }.to_string(),
            "über 1",
        ),
        (
            "a field removed by cfg",
            ConfiguredFields {
                shown: 4,
                cause: std::fmt::Error,
            }
            .to_string(),
            "4",
        ),
        ("unit struct", UnitStruct.to_string(), "unit struct"),
        ("empty braces", EmptyBraces {}.to_string(), "empty braces"),
        ("empty tuple", EmptyTuple().to_string(), "empty tuple"),
        (
            "fields named like formatting locals",
            LocalLookingFields {
                f: 1,
                formatter: 2,
                fmt: 3,
                write: 4,
                result: 5,
                request: 6,
            }
            .to_string(),
            "1 2 3 4 5 6",
        ),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
}

#[test]
fn cfg_attr_supplies_the_source_attribute() {
    let configured = ConfiguredFields {
        shown: 0,
        cause: std::fmt::Error,
    };
    assert!(configured.source().unwrap().is::<std::fmt::Error>());
}

pub mod non_ascii {
    /// A non-ASCII letter inside a field name: the placeholder `{größe}` is
    /// left to the compiler's own capture of the name, not cut at the first
    /// non-ASCII letter into an argument `gr = gr`.
    #[derive(Debug, brevane::Error)]
    #[error("größe {größe}")]
    pub struct NonAsciiInsideName {
        größe: u8,
    }

    #[test]
    fn a_non_ascii_letter_inside_a_field_name() {
        assert_eq!(NonAsciiInsideName { größe: 2 }.to_string(), "größe 2");
    }
}

#[test]
fn a_derived_error_as_a_field_prints_its_own_message() {
    let nested = Nested {
        inner: NamedFields {
            name: "x".into(),
            user: "y",
        },
    };
    assert_eq!(nested.to_string(), "outer: cannot open x for y");
    // A field named `inner` is not a source.
    assert!(nested.source().is_none());
}

#[test]
fn format_flags_of_the_caller_do_not_leak_into_the_message() {
    // The derived `fmt` writes its own string; the caller's width applies to
    // nothing it does not forward, as for any `write!`-based implementation.
    let error = TupleFields(1, 'x');
    assert_eq!(format!("{error}"), "line 1: unexpected 'x' after 1");
    assert_eq!(format!("{error:>40}"), "line 1: unexpected 'x' after 1");
}

/// The enum's message is every variant's default, expanded against each
/// variant's own fields; a variant's own attribute wins.
#[derive(Debug, brevane::Error)]
#[error("failed after {0} attempts")]
pub enum Inherited {
    Disk(u8, u16),
    Network(u32),
    #[error("gave up: {reason}")]
    GaveUp {
        reason: String,
    },
}

#[derive(Debug, brevane::Error)]
#[error("failed: {what}")]
pub enum InheritedNamed {
    Read { what: &'static str },
    Write { what: String, bytes: usize },
}

#[derive(Debug, brevane::Error)]
pub enum Mixed {
    #[error("unit variant")]
    Unit,
    #[error("tuple variant {0} {1:?}")]
    Tuple(i32, &'static str),
    #[error("struct variant {x}, {y:#x}")]
    Struct { x: i64, y: u16 },
    #[error("empty tuple variant")]
    EmptyTuple(),
    #[error("empty struct variant")]
    EmptyStruct {},
    #[error("{0:?}")]
    DebugOnly(Vec<u8>),
}

#[test]
fn enum_messages() {
    let cases: [(&str, String, &str); 9] = [
        (
            "inherited, tuple variant",
            Inherited::Disk(3, 9).to_string(),
            "failed after 3 attempts",
        ),
        (
            "inherited, another tuple variant",
            Inherited::Network(12).to_string(),
            "failed after 12 attempts",
        ),
        (
            "own attribute wins",
            Inherited::GaveUp {
                reason: "timeout".into(),
            }
            .to_string(),
            "gave up: timeout",
        ),
        (
            "inherited, named field",
            InheritedNamed::Read { what: "index" }.to_string(),
            "failed: index",
        ),
        (
            "inherited, named field of another type, extra field",
            InheritedNamed::Write {
                what: "log".into(),
                bytes: 3,
            }
            .to_string(),
            "failed: log",
        ),
        ("mixed unit", Mixed::Unit.to_string(), "unit variant"),
        (
            "mixed tuple",
            Mixed::Tuple(-1, "t").to_string(),
            "tuple variant -1 \"t\"",
        ),
        (
            "mixed struct",
            Mixed::Struct { x: 5, y: 255 }.to_string(),
            "struct variant 5, 0xff",
        ),
        (
            "mixed Debug of a Vec",
            Mixed::DebugOnly(vec![1, 2]).to_string(),
            "[1, 2]",
        ),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
    assert_eq!(Mixed::EmptyTuple().to_string(), "empty tuple variant");
    assert_eq!(Mixed::EmptyStruct {}.to_string(), "empty struct variant");
}

/// `kind` in the enum's message is not a field of any variant: it is the
/// function below, called through an explicit argument.
#[derive(Debug, brevane::Error)]
#[error("{} of {0}", kind(self))]
pub enum UsesSelf {
    First(u8),
    Second(u8),
}

fn kind(value: &UsesSelf) -> &'static str {
    match value {
        UsesSelf::First(_) => "first",
        UsesSelf::Second(_) => "second",
    }
}

#[test]
fn an_inherited_message_can_call_a_function_of_self() {
    assert_eq!(UsesSelf::First(1).to_string(), "first of 1");
    assert_eq!(UsesSelf::Second(2).to_string(), "second of 2");
}

/// An enum without variants still derives both traits; its `fmt` is a match
/// on `*self` with no arms.
#[derive(Debug, brevane::Error)]
pub enum Never {}

fn is_error<E: Error + Display + 'static>() -> &'static str {
    std::any::type_name::<E>()
}

#[test]
fn an_enum_without_variants_is_an_error_type() {
    assert!(is_error::<Never>().ends_with("Never"));
    let never: Result<u8, Never> = Ok(1);
    let boxed: Result<u8, Box<dyn Error>> = never.map_err(|never| Box::new(never) as _);
    assert_eq!(boxed.unwrap(), 1);
}

#[test]
fn debug_is_left_to_the_debug_derive() {
    assert_eq!(
        format!(
            "{:?}",
            NamedFields {
                name: "a".into(),
                user: "b"
            }
        ),
        "NamedFields { name: \"a\", user: \"b\" }"
    );
    assert_eq!(format!("{:?}", TupleFields(1, 'c')), "TupleFields(1, 'c')");
    assert_eq!(format!("{:?}", Mixed::Unit), "Unit");
    assert_eq!(
        format!("{:?}", Mixed::Struct { x: 1, y: 2 }),
        "Struct { x: 1, y: 2 }"
    );
}
