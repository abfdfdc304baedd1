//! Detects the generic member access API (`std::error::Request`), which the
//! backtrace support needs: a tiny probe crate is compiled with the same
//! compiler and flags as this crate. On success `cfg(brevane_provide)` is set,
//! which enables the feature and the `BrevaneProvide` item. On a stable
//! compiler the probe fails (unless `RUSTC_BOOTSTRAP` allows features) and the
//! crate builds without them.

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::path::PathBuf;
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

fn main() {
    // One print: each `println!` is more code in a script compiled before
    // every clean build.
    print!(
        "cargo:rerun-if-changed=build.rs\n\
         cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP\n\
         cargo:rerun-if-env-changed=RUSTFLAGS\n\
         cargo:rerun-if-env-changed=CARGO_ENCODED_RUSTFLAGS\n\
         cargo:rustc-check-cfg=cfg(brevane_provide)\n"
    );
    if probe_member_access() {
        println!("cargo:rustc-cfg=brevane_provide");
    }
}

fn probe_member_access() -> bool {
    let Some(out_dir) = env::var_os("OUT_DIR") else {
        return false;
    };
    let out_dir = PathBuf::from(out_dir);
    let source = out_dir.join("probe_member_access.rs");
    if fs::write(&source, PROBE).is_err() {
        return false;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_default();
    let mut command = Command::new(if rustc.is_empty() {
        OsStr::new("rustc")
    } else {
        &rustc
    });
    for arg in [
        "--edition=2021",
        "--crate-type=lib",
        "--crate-name=probe_member_access",
        "--emit=metadata",
        "-o",
    ] {
        command.arg(arg);
    }
    command.arg(out_dir.join("libprobe_member_access.rmeta"));
    command.arg(&source);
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
    match command.stdout(Stdio::null()).stderr(Stdio::null()).status() {
        Ok(status) => status.success(),
        Err(_) => false,
    }
}
