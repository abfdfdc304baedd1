//! Errors of a `#![no_std]` crate, written for brevane without `std`: every
//! kind of generated impl (error with and without `source`, transparent,
//! `From`, a generic source bound, a boxed trait object), each of which
//! names the error trait.
#![no_std]
#![deny(warnings)]

extern crate alloc;

use alloc::boxed::Box;

#[derive(Debug, brevane::Error)]
#[error("sensor {id} reads {value} out of range")]
pub struct OutOfRange {
    pub id: u8,
    pub value: i16,
}

#[derive(Debug, brevane::Error)]
pub enum ReadError {
    #[error("the bus is busy")]
    Busy,
    #[error("bad reading")]
    Range(#[from] OutOfRange),
    #[error("while {step}")]
    Step {
        step: &'static str,
        #[source]
        cause: OutOfRange,
    },
    #[error(transparent)]
    Other(Box<dyn core::error::Error + Send + Sync>),
}

/// A generic source: the derive bounds the error impl by the error trait.
#[derive(Debug, brevane::Error)]
#[error("calibration failed")]
pub struct Calibration<E> {
    pub source: E,
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque(#[from] ReadError);

pub fn read(id: u8, value: i16) -> Result<i16, Opaque> {
    if value > 100 {
        Err(ReadError::from(OutOfRange { id, value }))?;
    }
    Ok(value)
}
