//! Asks the compiler whether it offers generic member access
//! (`std::error::Request`), so that the derive generates `provide` methods
//! only where they compile. The probe, its flags and its answer are those of
//! `brevane/build.rs`, which enables the runtime side under the same cfg:
//! both must agree, as the generated code names the runtime's forwarding
//! trait. (`RUSTC_BOOTSTRAP` makes the probe pass on a stable compiler, for
//! both crates alike.)
//!
//! The probe runs while the core compiles: `start` spawns rustc, `finish`
//! waits for it and prints the cfg.

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::process::{Child, Stdio};

use super::text;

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

pub(crate) fn start(out_dir: &str) -> Option<Child> {
    let source = super::join(out_dir, "probe_member_access.rs");
    if fs::write(source.as_str(), PROBE).is_err() {
        return None;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_default();
    let mut command = super::new_command(if rustc.is_empty() {
        OsStr::new("rustc")
    } else {
        &rustc
    });
    let metadata = super::join(out_dir, "libprobe_member_access.rmeta");
    let args = [
        "--edition=2021",
        "--crate-type=lib",
        "--crate-name=probe_member_access",
        "--emit=metadata",
        "-o",
        &metadata,
        &source,
    ];
    let mut at = 0;
    while at < args.len() {
        command.arg(args[at]);
        at += 1;
    }
    if let Ok(target) = env::var("TARGET") {
        command.arg(text::cat(&["--target=", &target]).as_str());
    }
    // The flags cargo gives rustc, separated by 0x1f.
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        let mut rest = flags.as_str();
        while let Some(flag) = text::next_piece(&mut rest, 0x1f) {
            if !flag.is_empty() {
                command.arg(flag);
            }
        }
    }
    command.stdout(Stdio::null()).stderr(Stdio::null());
    command.spawn().ok()
}

/// Waits for the probe and appends its cargo lines to `out`.
pub(crate) fn finish(probe: Option<Child>, out: &mut String) {
    out.push_str(
        "cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP\n\
         cargo:rerun-if-env-changed=RUSTFLAGS\n\
         cargo:rerun-if-env-changed=CARGO_ENCODED_RUSTFLAGS\n\
         cargo:rustc-check-cfg=cfg(brevane_provide)\n",
    );
    let passed = match probe {
        Some(mut child) => match child.wait() {
            Ok(status) => status.success(),
            Err(_) => false,
        },
        None => false,
    };
    if passed {
        out.push_str("cargo:rustc-cfg=brevane_provide\n");
    }
}
