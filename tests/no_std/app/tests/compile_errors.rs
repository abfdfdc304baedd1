//! Compile errors without brevane's `std` feature: a backtrace field is one
//! compile error at the field, and a source field that is no error is told
//! to implement `core::error::Error`. Each fixture is compiled by rustc
//! against the `brevane` rlib that cargo built for this workspace (without
//! `std`).
use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

fn newest_rlib(dir: &Path, prefix: &str) -> Option<PathBuf> {
    let entries = fs::read_dir(dir).ok()?;
    entries
        .filter_map(Result::ok)
        .filter(|entry| {
            let name = entry.file_name().to_string_lossy().into_owned();
            name.starts_with(prefix) && name.ends_with(".rlib")
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map(|(_, path)| path)
}

/// rustc's stderr for a fixture of `tests/fixtures`, which must not compile.
fn compile_error_of(fixture: &str) -> String {
    let exe = env::current_exe().expect("the test binary's path");
    let deps = exe.parent().expect("target/<profile>/deps");
    let rlib = newest_rlib(deps, "libbrevane-").expect("the brevane rlib");
    let fixture = Path::new(env!("CARGO_MANIFEST_DIR"))
        .join("tests/fixtures")
        .join(fixture);
    let out_dir = env::temp_dir().join(format!("brevane-no-std-{}", std::process::id()));
    fs::create_dir_all(&out_dir).expect("output directory");
    let output = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .args(["--edition=2021", "--crate-type=lib", "--emit=metadata"])
        .arg("--out-dir")
        .arg(&out_dir)
        .arg("-L")
        .arg(deps)
        .arg("--extern")
        .arg(format!("brevane={}", rlib.display()))
        .arg(&fixture)
        .output()
        .expect("rustc runs");
    let _ = fs::remove_dir_all(&out_dir);
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    assert!(!output.status.success(), "{stderr}");
    stderr
}

fn error_lines(stderr: &str) -> Vec<&str> {
    stderr
        .lines()
        .filter(|line| line.starts_with("error"))
        .collect()
}

#[test]
fn backtrace_field_is_reported_at_the_field() {
    let stderr = compile_error_of("backtrace_field.rs");
    assert_eq!(
        error_lines(&stderr),
        [
            "error: backtrace fields need brevane's `std` feature",
            "error: aborting due to 1 previous error"
        ],
        "{stderr}"
    );
    assert!(stderr.contains("backtrace_field.rs:10:5"), "{stderr}");
}

#[test]
fn source_that_is_no_error_names_the_core_trait() {
    let stderr = compile_error_of("source_not_error.rs");
    assert_eq!(
        error_lines(&stderr),
        [
            "error[E0599]: the source field's type `u32` must implement `core::error::Error`",
            "error: aborting due to 1 previous error"
        ],
        "{stderr}"
    );
    assert!(stderr.contains("source_not_error.rs:6:5"), "{stderr}");
}
