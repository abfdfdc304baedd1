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
use std::fs;
use std::path::Path;
use std::process::{Child, Command, Stdio};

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

pub(crate) fn start(out_dir: &Path) -> Option<Child> {
    let source = out_dir.join("probe_member_access.rs");
    fs::write(&source, PROBE).ok()?;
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
    command
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .spawn()
        .ok()
}

pub(crate) fn finish(probe: Option<Child>) {
    for var in ["RUSTC_BOOTSTRAP", "RUSTFLAGS", "CARGO_ENCODED_RUSTFLAGS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rustc-check-cfg=cfg(brevane_provide)");
    let passed = probe
        .and_then(|mut child| child.wait().ok())
        .is_some_and(|status| status.success());
    if passed {
        println!("cargo:rustc-cfg=brevane_provide");
    }
}
