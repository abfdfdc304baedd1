//! Caller locations: a field of type `&'static Location<'static>` beside a
//! `#[from]` field is filled by the derived `From` with the location of its
//! caller, which is where `?` converted the error; `{location}` prints it.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::backtrace::Backtrace;
use std::error::Error;
use std::io;
use std::panic::Location;

#[derive(Debug, brevane::Error)]
#[error("cannot read the settings at {location}")]
pub struct ReadError {
    #[from]
    source: io::Error,
    location: &'static Location<'static>,
}

#[derive(Debug, brevane::Error)]
pub enum ParseError {
    #[error("bad number")]
    Number {
        #[from]
        source: std::num::ParseIntError,
        at: &'static core::panic::Location<'static>,
    },
    // Beside a backtrace, each filled by `From`.
    #[error("bad text")]
    Text(
        #[from] std::str::Utf8Error,
        Backtrace,
        &'static Location<'static>,
    ),
    #[error("empty")]
    Empty,
}

/// A generic source, converted from any `E`.
#[derive(Debug, brevane::Error)]
#[error("while loading")]
pub struct Loading<E> {
    #[from]
    source: E,
    location: &'static std::panic::Location<'static>,
}

/// The lines of the `?` in `read`, `parse` and `load`.
const READ_LINE: u32 = line!() + 3;

fn read() -> Result<(), ReadError> {
    Err(io::Error::other("gone"))?;
    Ok(())
}

const PARSE_LINE: u32 = line!() + 3;

fn parse(text: &str) -> Result<u8, ParseError> {
    let number = text.parse::<u8>()?;
    Ok(number)
}

const LOAD_LINE: u32 = line!() + 3;

fn load() -> Result<(), Loading<ReadError>> {
    read()?;
    Ok(())
}

#[test]
fn from_records_where_question_mark_converted() {
    let error = parse("x").unwrap_err();
    let ParseError::Number { at, .. } = &error else {
        panic!("{error:?}")
    };
    assert_eq!((at.file(), at.line()), (file!(), PARSE_LINE));
    assert_eq!(
        error.source().unwrap().to_string(),
        "invalid digit found in string"
    );
}

#[test]
fn the_location_is_a_field_of_the_message() {
    let error = read().unwrap_err();
    let line = error.location.line();
    assert_eq!(
        error.to_string(),
        format!(
            "cannot read the settings at {}:{line}:{}",
            file!(),
            error.location.column()
        )
    );
    assert_eq!(line, READ_LINE);
}

#[test]
fn a_direct_call_records_its_own_line() {
    let (error, line) = (ReadError::from(io::Error::other("x")), line!());
    assert_eq!(
        (error.location.file(), error.location.line()),
        (file!(), line)
    );
    let bytes = vec![b'a', 0xff];
    let invalid = std::str::from_utf8(&bytes).unwrap_err();
    let (error, line) = (ParseError::from(invalid), line!());
    let ParseError::Text(_, backtrace, location) = &error else {
        panic!("{error:?}")
    };
    assert_eq!(location.line(), line);
    assert_ne!(
        backtrace.status(),
        std::backtrace::BacktraceStatus::Unsupported
    );
}

#[test]
fn a_generic_type_records_the_location_of_its_conversion() {
    let error = load().unwrap_err();
    assert_eq!(error.location.file(), file!());
    assert_eq!(error.location.line(), LOAD_LINE);
    assert_eq!(error.source.location.line(), READ_LINE);
    assert_eq!(
        error.source().unwrap().to_string(),
        error.source.to_string()
    );
}
