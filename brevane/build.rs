//! Detects the generic member access API (`std::error::Request`), which the
//! backtrace support needs: a tiny probe crate is compiled with the same
//! compiler and flags as this crate. On success `cfg(brevane_provide)` is set,
//! which enables the feature and the `BrevaneProvide` item. On a stable
//! compiler the probe fails (unless `RUSTC_BOOTSTRAP` allows features) and the
//! crate builds without them.

use std::env;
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
    println!("cargo:rerun-if-changed=build.rs");
    for var in ["RUSTC_BOOTSTRAP", "RUSTFLAGS", "CARGO_ENCODED_RUSTFLAGS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rustc-check-cfg=cfg(brevane_provide)");
    if probe_member_access() {
        println!("cargo:rustc-cfg=brevane_provide");
    }
}

fn probe_member_access() -> bool {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let source = out_dir.join("probe_member_access.rs");
    if fs::write(&source, PROBE).is_err() {
        return false;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let mut command = Command::new(rustc);
    command
        .args([
            "--edition=2021",
            "--crate-type=lib",
            "--crate-name=probe_member_access",
            "--emit=metadata",
        ])
        .arg("-o")
        .arg(out_dir.join("libprobe_member_access.rmeta"))
        .arg(&source);
    if let Ok(target) = env::var("TARGET") {
        command.arg(format!("--target={target}"));
    }
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        command.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    let status = command.stdout(Stdio::null()).stderr(Stdio::null()).status();
    status.is_ok_and(|status| status.success())
}
