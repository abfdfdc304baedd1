//! `#[from]`: the derived `From` conversions, used through `?`, on structs and
//! enum variants; an `Option<E>` field converts from `E`.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;
use std::io;
use std::num::{ParseFloatError, ParseIntError};

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("cannot read")]
    Io(#[from] io::Error),
    #[error("not an integer")]
    Int(#[from] ParseIntError),
    #[error("not a float")]
    Float {
        #[from]
        source: ParseFloatError,
    },
    #[error("other: {0}")]
    Other(String),
}

fn read(fail: bool) -> Result<(), io::Error> {
    if fail {
        Err(io::Error::new(io::ErrorKind::PermissionDenied, "denied"))
    } else {
        Ok(())
    }
}

fn load(text: &str, fail_read: bool) -> Result<f64, LoadError> {
    read(fail_read)?;
    let whole: i64 = text.split('.').next().unwrap_or("").parse()?;
    let value: f64 = text.parse()?;
    if whole < 0 {
        return Err(LoadError::Other(format!("negative {whole}")));
    }
    Ok(value)
}

#[test]
fn question_mark_converts_each_error_type_into_its_variant() {
    assert_eq!(load("2.5", false).unwrap(), 2.5);

    let io = load("1", true).unwrap_err();
    assert!(matches!(&io, LoadError::Io(e) if e.kind() == io::ErrorKind::PermissionDenied));
    assert_eq!(io.to_string(), "cannot read");
    assert_eq!(io.source().unwrap().to_string(), "denied");

    let int = load("x.5", false).unwrap_err();
    let expected = "x".parse::<i64>().unwrap_err();
    assert!(matches!(&int, LoadError::Int(e) if *e == expected));
    assert_eq!(
        int.source().unwrap().downcast_ref::<ParseIntError>(),
        Some(&expected)
    );

    let float = load("3.x", false).unwrap_err();
    let expected = "3.x".parse::<f64>().unwrap_err();
    assert!(matches!(&float, LoadError::Float { source } if *source == expected));
    assert_eq!(float.to_string(), "not a float");

    assert_eq!(
        load("-1.0", false).unwrap_err().to_string(),
        "other: negative -1"
    );
}

#[derive(Debug, brevane::Error)]
#[error("wrapped io")]
pub struct TupleFrom(#[from] io::Error);

#[derive(Debug, brevane::Error)]
#[error("wrapped parse")]
pub struct NamedFrom {
    #[from]
    cause: ParseIntError,
}

#[derive(Debug, brevane::Error)]
#[error("maybe io")]
pub struct OptionalFrom {
    #[from]
    source: Option<io::Error>,
}

#[derive(Debug, brevane::Error)]
#[error("anything")]
pub struct BoxedFrom(#[from] Box<dyn Error + Send + Sync>);

fn tuple_from() -> Result<(), TupleFrom> {
    Err(io::Error::new(io::ErrorKind::Interrupted, "stop"))?;
    Ok(())
}

fn named_from() -> Result<u8, NamedFrom> {
    Ok("300".parse::<u8>()?)
}

fn optional_from() -> Result<(), OptionalFrom> {
    Err(io::Error::new(io::ErrorKind::WouldBlock, "later"))?
}

fn boxed_from() -> Result<(), BoxedFrom> {
    Err(Box::<dyn Error + Send + Sync>::from("boxed text"))?
}

#[test]
fn struct_conversions() {
    let tuple = tuple_from().unwrap_err();
    assert_eq!(tuple.0.kind(), io::ErrorKind::Interrupted);
    assert_eq!(tuple.source().unwrap().to_string(), "stop");

    let named = named_from().unwrap_err();
    assert_eq!(named.cause, "300".parse::<u8>().unwrap_err());
    assert_eq!(named.to_string(), "wrapped parse");

    let optional = optional_from().unwrap_err();
    let inner = optional.source.as_ref().expect("From fills Some");
    assert_eq!(inner.kind(), io::ErrorKind::WouldBlock);
    assert_eq!(optional.source().unwrap().to_string(), "later");

    let boxed = boxed_from().unwrap_err();
    assert_eq!(boxed.source().unwrap().to_string(), "boxed text");
}

/// Two unrelated error types converting into two variants, neither of them
/// an std type.
#[derive(Debug)]
pub struct Alpha;
#[derive(Debug)]
pub struct Beta(u8);

impl fmt::Display for Alpha {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("alpha")
    }
}

impl fmt::Display for Beta {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "beta {}", self.0)
    }
}

impl Error for Alpha {}
impl Error for Beta {}

#[derive(Debug, brevane::Error)]
pub enum Either {
    #[error("first: {0}")]
    First(#[from] Alpha),
    #[error("second: {inner}")]
    Second {
        #[from]
        inner: Beta,
    },
    #[error("optional")]
    Optional(#[from] Option<io::Error>),
}

fn pick(which: u8) -> Result<(), Either> {
    match which {
        0 => Err(Alpha)?,
        1 => Err(Beta(7))?,
        _ => Err(io::Error::other("opt"))?,
    }
}

#[test]
fn two_variants_with_different_from_types() {
    let first = pick(0).unwrap_err();
    assert!(matches!(first, Either::First(Alpha)));
    assert_eq!(first.to_string(), "first: alpha");
    assert!(first.source().unwrap().is::<Alpha>());

    let second = pick(1).unwrap_err();
    assert!(matches!(second, Either::Second { inner: Beta(7) }));
    assert_eq!(second.to_string(), "second: beta 7");
    assert_eq!(second.source().unwrap().to_string(), "beta 7");

    let optional = pick(2).unwrap_err();
    assert!(matches!(&optional, Either::Optional(Some(_))));
    assert_eq!(optional.source().unwrap().to_string(), "opt");
}

/// A derived error converting into another derived error, through two `?`.
#[derive(Debug, brevane::Error)]
#[error("top level")]
pub struct Top(#[from] Either);

fn top() -> Result<(), Top> {
    pick(1)?;
    Ok(())
}

#[test]
fn conversions_compose() {
    let error = top().unwrap_err();
    let mut messages = vec![error.to_string()];
    let mut next = error.source();
    while let Some(source) = next {
        messages.push(source.to_string());
        next = source.source();
    }
    assert_eq!(messages, ["top level", "second: beta 7", "beta 7"]);
}
