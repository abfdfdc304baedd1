//! `#[error(fmt = path)]`: `Display` calls the function with every field by
//! reference, in declaration order, and then the formatter.
#![deny(warnings)]

use std::fmt;

#[derive(Debug)]
pub struct Field(&'static str);

fn fmt_missing(missing: &[Field], f: &mut fmt::Formatter) -> fmt::Result {
    let names: Vec<&str> = missing.iter().map(|field| field.0).collect();
    write!(f, "missing required fields: {}", names.join(", "))
}

#[derive(Debug, brevane::Error)]
pub enum SchemaError {
    #[error(fmt = fmt_missing)]
    MissingRequired(Vec<Field>),
    #[error("unknown field {0:?}")]
    Unknown(String),
}

/// Order and types of the arguments: a wrong order would not compile.
fn fmt_position(line: &usize, column: &u16, text: &String, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "{line}:{column}: {text}")
}

#[derive(Debug, brevane::Error)]
#[error(fmt = fmt_position)]
pub struct Named {
    line: usize,
    column: u16,
    text: String,
}

#[derive(Debug, brevane::Error)]
#[error(fmt = fmt_position,)]
pub struct Tuple(usize, u16, String);

pub mod messages {
    use std::fmt;

    pub fn fixed(f: &mut fmt::Formatter) -> fmt::Result {
        f.pad("fixed")
    }

    /// Generic over a Debug field; the derive adds no bounds of its own.
    pub fn debug_of<T: fmt::Debug>(value: &T, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "value {value:?}")
    }
}

#[derive(Debug, brevane::Error)]
#[error(fmt = crate::messages::fixed)]
pub struct Unit;

#[derive(Debug, brevane::Error)]
#[error(fmt = messages::debug_of::<T>)]
pub struct Wrapped<T: fmt::Debug>(T);

/// Not Display, not Debug: the function alone decides how it prints.
pub struct Opaque(u8);

#[derive(brevane::Error)]
#[error(fmt = Self::describe)]
pub struct Associated<T> {
    opaque: Opaque,
    extra: T,
}

impl<T> Associated<T> {
    fn describe(opaque: &Opaque, _extra: &T, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "opaque #{}", opaque.0)
    }
}

impl<T> fmt::Debug for Associated<T> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("Associated")
    }
}

fn fmt_kind(code: &u32, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {code:#x}")
}

/// The enum's function is taken by every variant without a display of its
/// own, each passing its own fields.
#[derive(Debug, brevane::Error)]
#[error(fmt = fmt_kind)]
pub enum Coded {
    Read(u32),
    Write {
        code: u32,
    },
    #[error("closed")]
    Closed,
    #[error(transparent)]
    Io(std::io::Error),
}

#[test]
fn formatting_functions_print_the_message() {
    let cases: Vec<(Box<dyn std::error::Error>, &str)> = vec![
        (
            Box::new(SchemaError::MissingRequired(vec![
                Field("id"),
                Field("name"),
            ])),
            "missing required fields: id, name",
        ),
        (
            Box::new(SchemaError::Unknown("x".into())),
            "unknown field \"x\"",
        ),
        (
            Box::new(Named {
                line: 3,
                column: 14,
                text: "bad".into(),
            }),
            "3:14: bad",
        ),
        (Box::new(Tuple(1, 2, "t".into())), "1:2: t"),
        (Box::new(Unit), "fixed"),
        (Box::new(Wrapped(Some(5))), "value Some(5)"),
        (
            Box::new(Associated {
                opaque: Opaque(9),
                extra: (),
            }),
            "opaque #9",
        ),
        (Box::new(Coded::Read(255)), "code 0xff"),
        (Box::new(Coded::Write { code: 16 }), "code 0x10"),
        (Box::new(Coded::Closed), "closed"),
        (Box::new(Coded::Io(std::io::Error::other("eof"))), "eof"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
}

#[test]
fn the_formatter_is_the_callers() {
    // Flags reach the function through the formatter it is given.
    assert_eq!(format!("[{:>7}]", Unit), "[  fixed]");
}
