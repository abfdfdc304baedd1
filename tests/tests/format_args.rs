//! Arguments after the format string: positional and named ones, the `.field`
//! / `.0` / `.0.1` shorthand for the value's fields, and argument expressions
//! whose commas and `=` signs must not be taken for argument separators or
//! names.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::path::PathBuf;

#[derive(Debug, brevane::Error)]
#[error("{} + {} = {}", .a, .b, .a + .b)]
pub struct Positional {
    a: u32,
    b: u32,
}

#[derive(Debug, brevane::Error)]
#[error("{} then {}", .0, .1)]
pub struct TupleShorthand(&'static str, u8);

#[derive(Debug, brevane::Error)]
#[error("second of the pair: {}, first: {}", .0.1, .0.0)]
pub struct TupleOfTuple((u8, &'static str));

#[derive(Debug, brevane::Error)]
#[error("{x}", x = .x * 2)]
pub struct NamedShadowsField {
    x: i32,
}

/// The explicit `x` wins for `{x}`; `{y}` still gets the field.
#[derive(Debug, brevane::Error)]
#[error("{x} {y} {x:?}", x = .y.len())]
pub struct NamedBesideImplicit {
    x: u8,
    y: &'static str,
}

/// Commas inside generic arguments and closures belong to one argument. A
/// field shorthand is a reference to the field (`*.0` is the value). The
/// closures are called where they are written, on purpose, which clippy
/// flags in the user's argument.
pub mod closures {
    #![allow(clippy::redundant_closure_call)]

    fn pick<A: Into<u64>, B: Into<u64>>(a: A, b: B) -> u64 {
        a.into() * 1000 + b.into()
    }

    #[derive(Debug, brevane::Error)]
    #[error("{} {} {named}", pick::<u8, u16>(*.0, 7), (|a: &u8, b: u8| a + b)(.0, 1), named = pick::<u8, u8>(1, *.0))]
    pub struct CommasInArguments(pub u8);

    #[derive(Debug, brevane::Error)]
    #[error("{sum}", sum = (|a: &u8, b: u8| a + b)(.0, 1))]
    pub struct ClosureNamed(pub u8);
}

use closures::{ClosureNamed, CommasInArguments};

/// A comparison is not a generic argument list: `x` is still found as an
/// explicit name after `.a < .b`.
#[derive(Debug, brevane::Error)]
#[error("{} {x} {}", .a < .b, .b > .a, x = .a == .b)]
pub struct Comparisons {
    a: u8,
    b: u8,
}

#[derive(Default)]
pub struct Pair<A, B> {
    pub a: A,
    pub b: B,
}

/// Every argument is named, and each expression holds `<`, `>`, `,` or `=`
/// at its top level, or ends in a way a scanner could misread: each name
/// must still be found, or the derive would add `name = name` for it.
#[derive(Debug, brevane::Error)]
#[error(
    "{a1} {a2} {a3} {a4} {a5} {a6} {a7} {a8} {a9} {a10} {a11} {a12} {a13} {a14:?}",
    a1 = if .a < .b { "lt" } else { "ge" },
    a2 = Pair::<u8, u16> { a: 1, b: 2 }.b,
    a3 = <u8 as Default>::default(),
    a4 = 'outer: { if *.a > 0 { break 'outer 4 } 5 },
    a5 = 1 << 2 >> 1,
    a6 = .a < .b && .a > .b,
    a7 = std::convert::identity::<u8>(1) < 2,
    a8 = { struct Local<A, B>(A, B); Local::<u8, u8>(1, 8).1 },
    a9 = std::mem::size_of::<Pair<u8, Pair<u8, u16>>>(),
    a10 = Some::<u8>(9).map(|v| v + 1).unwrap_or(0),
    a11 = 3 > 1,
    a12 = <Pair<u8, u8> as Default>::default().b,
    a13 = .a == .b,
    a14 = *.a..=*.b,
)]
pub struct ScannedArguments {
    a: u8,
    b: u8,
}

#[derive(Debug, brevane::Error)]
#[error("cannot read {}", .path.display())]
pub struct MethodOnField {
    path: PathBuf,
}

#[derive(Debug, brevane::Error)]
#[error("{} items, first {}, {}", .items.len(), .items[0], .items.iter().map(|i| i.to_string()).collect::<Vec<_>>().join("+"))]
pub struct Chains {
    items: Vec<u8>,
}

#[derive(Debug, brevane::Error)]
#[error("{kind}", kind = match .0 { 0 => "zero", 1 | 2 => "few", _ => "many" })]
pub struct MatchArgument(u8);

#[derive(Debug, brevane::Error)]
#[error("{} {}", if *.flag { "on" } else { "off" }, { let doubled = .n * 2; doubled + 1 })]
pub struct BlockArguments {
    flag: bool,
    n: u8,
}

#[derive(Debug, brevane::Error)]
#[error("{}|{}|{}", -.n, !.flag, &.n)]
pub struct UnaryOperators {
    n: i8,
    flag: bool,
}

#[derive(Debug, brevane::Error)]
#[error("{}", self.code)]
pub struct ThroughSelf {
    code: u8,
}

#[derive(Debug, brevane::Error)]
#[error("{} {}", .0, .1,)]
pub struct TrailingComma(u8, u8);

#[derive(Debug, brevane::Error)]
#[error("{} {r_type}", .r#type, r_type = .r#type.len())]
pub struct RawFieldShorthand {
    r#type: &'static str,
}

#[derive(Debug, brevane::Error)]
#[error("{} {v}", format!("<{}>", .0), v = vec![*.0, .0 + 1].len())]
pub struct InsideMacroCalls(u8);

#[derive(Debug, brevane::Error)]
#[error("{:>width$}|{:.prec$}", .text, .ratio, width = .width, prec = 2)]
pub struct WidthAndPrecision {
    text: &'static str,
    ratio: f32,
    width: usize,
}

#[derive(Debug, brevane::Error)]
#[error("{0} {a} {0}", .b)]
pub struct ExplicitIndexBesideField {
    a: u8,
    b: u8,
}

#[derive(Debug, brevane::Error)]
#[error("{} as wide {}", *.0 as u64 * 1000, *.0 as char)]
pub struct Casts(u8);

#[derive(Debug, brevane::Error)]
pub enum Variants {
    #[error("{} of {}", .0, .1)]
    Tuple(u8, u8),
    #[error("{n} = {}", .value * 2, n = .name)]
    Named { name: &'static str, value: u8 },
    #[error("{}", .0.1)]
    Nested((u8, u8)),
}

#[test]
fn format_arguments() {
    let cases: [(&str, String, &str); 23] = [
        (
            "positional",
            Positional { a: 2, b: 3 }.to_string(),
            "2 + 3 = 5",
        ),
        (
            "tuple shorthand",
            TupleShorthand("x", 1).to_string(),
            "x then 1",
        ),
        (
            ".0.1 on a tuple of a tuple",
            TupleOfTuple((4, "b")).to_string(),
            "second of the pair: b, first: 4",
        ),
        (
            "named argument shadowing a field",
            NamedShadowsField { x: 21 }.to_string(),
            "42",
        ),
        (
            "named argument beside an implicit field",
            NamedBesideImplicit { x: 9, y: "abc" }.to_string(),
            "3 abc 3",
        ),
        (
            "commas in turbofish and closures",
            CommasInArguments(5).to_string(),
            "5007 6 1005",
        ),
        (
            "closure in a named argument",
            ClosureNamed(5).to_string(),
            "6",
        ),
        (
            "comparisons",
            Comparisons { a: 1, b: 2 }.to_string(),
            "true false true",
        ),
        (
            "method on a field",
            MethodOnField {
                path: PathBuf::from("/a/b"),
            }
            .to_string(),
            "cannot read /a/b",
        ),
        (
            "method chains and indexing",
            Chains {
                items: vec![7, 8, 9],
            }
            .to_string(),
            "3 items, first 7, 7+8+9",
        ),
        ("match argument, zero", MatchArgument(0).to_string(), "zero"),
        (
            "match argument, or-pattern",
            MatchArgument(2).to_string(),
            "few",
        ),
        (
            "match argument, wildcard",
            MatchArgument(9).to_string(),
            "many",
        ),
        (
            "if and block arguments",
            BlockArguments { flag: true, n: 4 }.to_string(),
            "on 9",
        ),
        (
            "unary operators",
            UnaryOperators { n: 3, flag: false }.to_string(),
            "-3|true|3",
        ),
        ("through self", ThroughSelf { code: 4 }.to_string(), "4"),
        ("trailing comma", TrailingComma(1, 2).to_string(), "1 2"),
        (
            "raw field shorthand",
            RawFieldShorthand { r#type: "enum" }.to_string(),
            "enum 4",
        ),
        (
            "shorthand inside macro calls",
            InsideMacroCalls(3).to_string(),
            "<3> 2",
        ),
        (
            "width and precision arguments",
            WidthAndPrecision {
                text: "ab",
                ratio: 0.125,
                width: 5,
            }
            .to_string(),
            "   ab|0.12",
        ),
        (
            "explicit index beside a named field",
            ExplicitIndexBesideField { a: 1, b: 2 }.to_string(),
            "2 1 2",
        ),
        ("casts", Casts(65).to_string(), "65000 as wide A"),
        ("enum tuple", Variants::Tuple(1, 2).to_string(), "1 of 2"),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
    assert_eq!(
        Variants::Named {
            name: "n",
            value: 4
        }
        .to_string(),
        "n = 8"
    );
    assert_eq!(Variants::Nested((1, 2)).to_string(), "2");
}

#[test]
fn named_arguments_with_generics_comparisons_and_blocks() {
    assert_eq!(
        ScannedArguments { a: 1, b: 2 }.to_string(),
        "lt 2 0 4 2 false true 8 6 10 true 0 false 1..=2"
    );
}
