//! Compiles the C++ core (`cpp/src/**/*.cpp`) into `libbrevane_core.a` and links
//! it into the proc-macro crate.
//!
//! The core is always optimised: cargo builds proc macros at opt-level 0, but
//! the core runs inside every user's compilation. Files are compiled in
//! parallel within cargo's job budget (`NUM_JOBS`), since this build sits on the
//! critical path of a user's clean build. No build dependencies.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const FIXED_FLAGS: &[&str] = &["-std=c++17", "-O2", "-fPIC", "-Wall", "-Wextra"];
const LIBRARY: &str = "brevane_core";

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src_dir = manifest_dir.join("cpp").join("src");
    let include_dir = manifest_dir.join("cpp").join("include");

    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rerun-if-changed={}", src_dir.display());
    println!("cargo:rerun-if-changed={}", include_dir.display());

    let mut sources = Vec::new();
    let mut headers = Vec::new();
    collect_files(&src_dir, &mut sources, &mut headers);
    collect_files(&include_dir, &mut Vec::new(), &mut headers);
    sources.sort();
    for file in sources.iter().chain(&headers) {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    if sources.is_empty() {
        panic!("brevane-impl: no C++ sources under {}", src_dir.display());
    }

    let compiler = Compiler::from_env(&src_dir, &include_dir);
    let objects = compile_all(&compiler, &src_dir, &out_dir.join("obj"), &sources);
    archive(&out_dir, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    let target_os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let cxx_runtime = match target_os.as_str() {
        "macos" | "ios" | "freebsd" => "c++",
        _ => "stdc++",
    };
    println!("cargo:rustc-link-lib={cxx_runtime}");

    probe_generic_member_access(&out_dir);
}

/// Sets `cfg(brevane_provide)` when the compiler offers generic member access
/// (`std::error::Request`), so that the derive generates `provide` methods
/// only where they compile. The probe, its flags and its answer are those of
/// `brevane/build.rs`, which enables the runtime side under the same cfg:
/// both must agree, as the generated code names the runtime's forwarding
/// trait. (`RUSTC_BOOTSTRAP` makes the probe pass on a stable compiler, for
/// both crates alike.)
fn probe_generic_member_access(out_dir: &Path) {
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
    for var in ["RUSTC_BOOTSTRAP", "RUSTFLAGS", "CARGO_ENCODED_RUSTFLAGS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rustc-check-cfg=cfg(brevane_provide)");
    let source = out_dir.join("probe_member_access.rs");
    if fs::write(&source, PROBE).is_err() {
        return;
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
    let status = command
        .stdout(std::process::Stdio::null())
        .stderr(std::process::Stdio::null())
        .status();
    if status.is_ok_and(|status| status.success()) {
        println!("cargo:rustc-cfg=brevane_provide");
    }
}

/// Every `.cpp` and `.h` file below `dir`, at any depth.
fn collect_files(dir: &Path, sources: &mut Vec<PathBuf>, headers: &mut Vec<PathBuf>) {
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = match fs::read_dir(&dir) {
            Ok(entries) => entries,
            Err(error) => panic!("brevane-impl: cannot read {}: {error}", dir.display()),
        };
        for entry in entries {
            let path = entry.expect("directory entry").path();
            if path.is_dir() {
                pending.push(path);
            } else {
                match path.extension().and_then(|e| e.to_str()) {
                    Some("cpp") => sources.push(path),
                    Some("h") => headers.push(path),
                    _ => {}
                }
            }
        }
    }
}

struct Compiler {
    program: OsString,
    args: Vec<OsString>,
}

impl Compiler {
    /// `CXX` (which may carry arguments, like `ccache g++`) or `c++`, with the
    /// fixed flags first so that `CXXFLAGS` can override them.
    fn from_env(src_dir: &Path, include_dir: &Path) -> Compiler {
        let cxx = env::var("CXX").ok().filter(|s| !s.trim().is_empty());
        let cxx = cxx.unwrap_or_else(|| "c++".to_owned());
        let mut words = cxx.split_whitespace().map(OsString::from);
        let program = words.next().expect("CXX is not empty");
        let mut args: Vec<OsString> = words.collect();
        args.extend(FIXED_FLAGS.iter().map(OsString::from));
        args.push(include_flag(src_dir));
        args.push(include_flag(include_dir));
        if let Ok(flags) = env::var("CXXFLAGS") {
            args.extend(flags.split_whitespace().map(OsString::from));
        }
        Compiler { program, args }
    }

    fn compile(&self, source: &Path, object: &Path) -> Output {
        let mut command = Command::new(&self.program);
        command
            .args(&self.args)
            .arg("-c")
            .arg(source)
            .arg("-o")
            .arg(object);
        match command.output() {
            Ok(output) => output,
            Err(error) => fail(&format!(
                "cannot run the C++ compiler {:?} (set CXX to choose another): {error}",
                self.program
            )),
        }
    }
}

fn include_flag(dir: &Path) -> OsString {
    let mut flag = OsString::from("-I");
    flag.push(dir);
    flag
}

/// Compiles the sources on up to `NUM_JOBS` threads and returns the objects in
/// source order; fails the build with every compiler message on an error.
fn compile_all(
    compiler: &Compiler,
    src_dir: &Path,
    obj_dir: &Path,
    sources: &[PathBuf],
) -> Vec<PathBuf> {
    let objects: Vec<PathBuf> = sources
        .iter()
        .map(|source| {
            let relative = source.strip_prefix(src_dir).expect("source below src");
            obj_dir.join(relative).with_extension("o")
        })
        .collect();
    for object in &objects {
        fs::create_dir_all(object.parent().expect("object has a directory"))
            .expect("create object dir");
    }

    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or_else(|| thread::available_parallelism().map_or(1, |n| n.get()))
        .clamp(1, sources.len());
    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                if index >= sources.len() {
                    break;
                }
                let output = compiler.compile(&sources[index], &objects[index]);
                report(&sources[index], &output, &failures);
            });
        }
    });

    let failures = failures.into_inner().expect("no compile thread panicked");
    if !failures.is_empty() {
        for (source, stderr) in &failures {
            eprintln!("--- {} ---\n{stderr}", source.display());
        }
        let names: Vec<String> = failures
            .iter()
            .map(|(s, _)| s.display().to_string())
            .collect();
        fail(&format!(
            "the C++ core failed to compile: {}",
            names.join(", ")
        ));
    }
    objects
}

/// Records a failed compilation; surfaces the warnings of a successful one.
fn report(source: &Path, output: &Output, failures: &Mutex<Vec<(PathBuf, String)>>) {
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    if !output.status.success() {
        let stderr = if stderr.is_empty() {
            format!("compiler exited with {}", output.status)
        } else {
            stderr
        };
        failures
            .lock()
            .expect("failure list")
            .push((source.to_path_buf(), stderr));
        return;
    }
    for line in stderr.lines().filter(|line| !line.trim().is_empty()) {
        println!("cargo:warning={line}");
    }
}

fn archive(out_dir: &Path, objects: &[PathBuf]) {
    let library = out_dir.join(format!("lib{LIBRARY}.a"));
    // `ar crs` adds to an existing archive; start fresh so removed sources go.
    let _ = fs::remove_file(&library);
    let ar = env::var("AR")
        .ok()
        .filter(|s| !s.trim().is_empty())
        .unwrap_or_else(|| "ar".to_owned());
    let output = Command::new(&ar)
        .arg("crs")
        .arg(&library)
        .args(objects)
        .output();
    match output {
        Ok(output) if output.status.success() => {}
        Ok(output) => fail(&format!(
            "`{ar} crs` failed ({}):\n{}",
            output.status,
            String::from_utf8_lossy(&output.stderr)
        )),
        Err(error) => fail(&format!(
            "cannot run `{ar}` (set AR to choose another): {error}"
        )),
    }
}

/// Ends the build with a message and no build-script backtrace.
fn fail(message: &str) -> ! {
    eprintln!("error: brevane-impl: {message}");
    std::process::exit(1)
}
