//! Errors of a `#![no_std]` crate without `alloc`.
#![no_std]
#![deny(warnings)]

#[derive(Debug, brevane::Error)]
pub enum DeviceError {
    #[error("device {0} is busy")]
    Busy(u8),
    #[error("timed out after {ms} ms")]
    Timeout { ms: u32 },
    #[error("bus fault")]
    Bus(#[from] BusFault),
}

#[derive(Debug, brevane::Error)]
#[error("bus fault at {address:#06x}")]
pub struct BusFault {
    pub address: u16,
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque(#[from] DeviceError);

pub fn read(address: u16) -> Result<u8, Opaque> {
    Err(DeviceError::from(BusFault { address }))?
}

/// Where a bus fault was converted, without a backtrace: `From` fills the
/// location, in a crate without `std` or `alloc`.
#[derive(Debug, brevane::Error)]
#[error("fault converted at {location}")]
pub struct Located {
    #[from]
    pub fault: BusFault,
    pub location: &'static core::panic::Location<'static>,
}

/// The line of the `?` in `locate`.
pub const LOCATE_LINE: u32 = line!() + 3;

pub fn locate(address: u16) -> Result<(), Located> {
    Err(BusFault { address })?
}
