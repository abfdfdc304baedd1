//! Errors of a `#![no_std]` crate that allocates: every form of the derive
//! that does not need `std`.
#![no_std]
#![deny(warnings)]

extern crate alloc;

use alloc::string::String;
use alloc::vec::Vec;
use core::fmt;

#[derive(Debug, brevane::Error)]
#[error("invalid digit {digit:?} at {at}")]
pub struct DigitError {
    pub digit: char,
    pub at: usize,
}

#[derive(Debug, brevane::Error)]
pub enum ParseError {
    #[error("empty input")]
    Empty,
    #[error("cannot parse {input}")]
    Digit {
        input: String,
        #[source]
        cause: DigitError,
    },
    #[error(transparent)]
    Int(#[from] core::num::ParseIntError),
    #[error(fmt = fmt_names)]
    Unknown(Vec<String>),
}

fn fmt_names(names: &[String], f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "unknown names: {}", names.join(", "))
}

/// A generic source, bounded by `core::error::Error` in the generated impl.
#[derive(Debug, brevane::Error)]
#[error("while {step}")]
pub struct Context<E> {
    pub step: &'static str,
    pub source: E,
}

pub fn parse(input: &str) -> Result<u32, ParseError> {
    if input.is_empty() {
        return Err(ParseError::Empty);
    }
    if let Some((at, digit)) = input.char_indices().find(|(_, c)| c.is_alphabetic()) {
        return Err(ParseError::Digit {
            input: input.into(),
            cause: DigitError { digit, at },
        });
    }
    Ok(input.parse::<u32>()?)
}
