//! Prints errors of the `#![no_std]` library, and one of the program's own
//! that needs `std`, each as a `brevane::Report` in its alternate form.
use std::path::PathBuf;

use brevane_unified_lib::{read, Calibration, OutOfRange, ReadError};

/// The program's own error: a `PathBuf` field prints through `.display()`,
/// which only brevane's `std` feature offers.
#[derive(Debug, brevane::Error)]
#[error("cannot calibrate with {path}")]
struct ConfigError {
    path: PathBuf,
    #[source]
    cause: Calibration<OutOfRange>,
}

fn main() {
    let errors: Vec<Box<dyn std::error::Error>> = vec![
        Box::new(read(3, 120).unwrap_err()),
        Box::new(ReadError::Step {
            step: "warming up",
            cause: OutOfRange { id: 1, value: -5 },
        }),
        Box::new(ReadError::Other("no such sensor".into())),
        Box::new(ConfigError {
            path: PathBuf::from("/etc/sensors.conf"),
            cause: Calibration {
                source: OutOfRange { id: 2, value: 999 },
            },
        }),
    ];
    for error in errors {
        println!("{:#}\n", brevane::Report::new(error.as_ref()));
    }
    assert_eq!(read(3, 7).unwrap(), 7);
    assert_eq!(ReadError::Busy.to_string(), "the bus is busy");
}
