//! Runs the program and checks what it prints: the no_std library's errors
//! behave as they do without `std`, beside an error that needs it.
use std::process::Command;

#[test]
fn the_program_prints_every_report() {
    let output = Command::new(env!("CARGO_BIN_EXE_brevane-unified-app"))
        .output()
        .expect("the program runs");
    let stdout = String::from_utf8_lossy(&output.stdout);
    assert!(
        output.status.success(),
        "{stdout}{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let expected = "\
bad reading

Caused by:
    1: sensor 3 reads 120 out of range

while warming up

Caused by:
    1: sensor 1 reads -5 out of range

no such sensor

cannot calibrate with /etc/sensors.conf

Caused by:
    1: calibration failed
    2: sensor 2 reads 999 out of range

";
    assert_eq!(stdout, expected);
}
