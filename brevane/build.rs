//! Detects the generic member access API (`std::error::Request`), which the
//! backtrace support needs: a tiny probe crate is compiled with the same
//! compiler and flags as this crate. On success `cfg(brevane_provide)` is set,
//! which enables the feature and the `BrevaneProvide` item. On a stable
//! compiler the probe fails (unless `RUSTC_BOOTSTRAP` allows features) and the
//! crate builds without them.
//!
//! rustc compiles this script in debug before every clean build, splitting
//! it into one codegen unit per std module whose generic or inline code it
//! uses: it keeps to one argument type (`&OsStr`) for every generic call,
//! and values that would need drop code are leaked, as the script exits
//! right after.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::mem::ManuallyDrop;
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

/// A variable as `env::var_os` gives it, never dropped.
// A `match` rather than `Option::map`, whose closure machinery rustc would
// compile into the script.
#[allow(clippy::manual_map)]
fn var(name: &str) -> Option<ManuallyDrop<OsString>> {
    match env::var_os(name) {
        Some(value) => Some(ManuallyDrop::new(value)),
        None => None,
    }
}

/// `text` as an argument: `AsRef` rather than the generic `OsStr::new`.
fn os(text: &str) -> &OsStr {
    text.as_ref()
}

fn probe_member_access() -> bool {
    let Some(out_dir) = var("OUT_DIR") else {
        return false;
    };
    let mut path = ManuallyDrop::new(PathBuf::from(ManuallyDrop::into_inner(out_dir)));
    path.push("probe_member_access.rs");
    match fs::write(path.as_path(), PROBE.as_bytes()) {
        Ok(()) => {}
        Err(error) => {
            let _ = ManuallyDrop::new(error);
            return false;
        }
    }
    let rustc = var("RUSTC");
    let program = match &rustc {
        Some(rustc) if !rustc.is_empty() => rustc.as_os_str(),
        _ => os("rustc"),
    };
    let mut command = ManuallyDrop::new(Command::new(program));
    command.arg(os("--edition=2021"));
    command.arg(os("--crate-type=lib"));
    command.arg(os("--crate-name=probe_member_access"));
    command.arg(os("--emit=metadata"));
    command.arg(os("-o"));
    // `arg` copies its argument, so one path serves for both files.
    path.set_file_name("libprobe_member_access.rmeta");
    command.arg(path.as_os_str());
    path.set_file_name("probe_member_access.rs");
    command.arg(path.as_os_str());
    if let Some(target) = var("TARGET") {
        // `env::var`'s rule: a value that is not Unicode counts as unset.
        if target.to_str().is_some() {
            let mut flag = ManuallyDrop::new(OsString::from("--target="));
            flag.push(target.as_os_str());
            command.arg(flag.as_os_str());
        }
    }
    // The flags cargo gives rustc, separated by 0x1f.
    if let Some(flags) = var("CARGO_ENCODED_RUSTFLAGS") {
        if let Some(mut rest) = flags.to_str() {
            while !rest.is_empty() {
                let bytes = rest.as_bytes();
                let mut end = 0;
                while end < bytes.len() && bytes[end] != 0x1f {
                    end += 1;
                }
                let (flag, after) = rest.split_at(end);
                if !flag.is_empty() {
                    command.arg(os(flag));
                }
                rest = if after.is_empty() {
                    after
                } else {
                    after.split_at(1).1
                };
            }
        }
    }
    command.stdout(Stdio::null()).stderr(Stdio::null());
    match command.status() {
        Ok(status) => status.success(),
        Err(error) => {
            let _ = ManuallyDrop::new(error);
            false
        }
    }
}
