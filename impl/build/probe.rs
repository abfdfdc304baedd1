//! Asks the compiler whether it offers generic member access
//! (`std::error::Request`), so that the derive generates `provide` methods
//! only where they compile. The probe, its flags and its answer are those of
//! `brevane/build.rs`, which enables the runtime side under the same cfg:
//! both must agree, as the generated code names the runtime's forwarding
//! trait. (`RUSTC_BOOTSTRAP` makes the probe pass on a stable compiler, for
//! both crates alike.)
//!
//! The probe runs while the core compiles, as one more job of the pool.

use std::env;
use std::fs;
use std::path::Path;
use std::process::{Command, Stdio};

const PROBE: &str = r#"
#![feature(error_generic_member_access)]
use std::error::{Error, Request};
use std::fmt;

#[derive(Debug)]
pub struct Probe(String);

impl fmt::Display for Probe {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.0)
    }
}

impl Error for Probe {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        request.provide_ref::<String>(&self.0);
    }
}

pub fn request(error: &dyn Error) -> Option<&String> {
    std::error::request_ref::<String>(error)
}
"#;

/// The probe's command: rustc checks the probe crate for the target, with
/// the flags cargo gives rustc. `None` if the probe cannot be written.
pub fn command(out_dir: &Path) -> Option<Command> {
    let source = out_dir.join("probe_member_access.rs");
    fs::write(&source, PROBE).ok()?;
    let rustc = env::var_os("RUSTC").filter(|rustc| !rustc.is_empty());
    let mut command = Command::new(rustc.as_deref().unwrap_or("rustc".as_ref()));
    command
        .arg("--edition=2021")
        .arg("--crate-type=lib")
        .arg("--crate-name=probe_member_access")
        .arg("--emit=metadata")
        .arg("-o")
        .arg(out_dir.join("libprobe_member_access.rmeta"))
        .arg(&source);
    if let Ok(target) = env::var("TARGET") {
        command.arg(format!("--target={target}"));
    }
    // The flags cargo gives rustc, separated by 0x1f.
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        for flag in flags.split('\x1f') {
            if !flag.is_empty() {
                command.arg(flag);
            }
        }
    }
    command.stdout(Stdio::null()).stderr(Stdio::null());
    Some(command)
}

/// The cargo lines for the probe's answer.
pub fn cargo_lines(passed: bool) -> String {
    let mut lines = "cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP\n\
                     cargo:rerun-if-env-changed=RUSTFLAGS\n\
                     cargo:rerun-if-env-changed=CARGO_ENCODED_RUSTFLAGS\n\
                     cargo:rustc-check-cfg=cfg(brevane_provide)\n"
        .to_owned();
    if passed {
        lines.push_str("cargo:rustc-cfg=brevane_provide\n");
    }
    lines
}
