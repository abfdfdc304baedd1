//! End-to-end tests of brevane live in `tests/`: `runtime.rs` runs the
//! runtime items and derived code, `ui.rs` checks the compile-fail cases under
//! `ui/`. This library makes cargo build `brevane` for them, and holds what
//! the tests that run rustc themselves share.

use std::fs;
use std::path::{Path, PathBuf};

/// The most recently built rlib with this prefix in `dir`: cargo rebuilt it
/// (or found it fresh) for this very test run.
pub fn newest_rlib(dir: &Path, prefix: &str) -> Option<PathBuf> {
    let entries = fs::read_dir(dir).ok()?;
    let rlibs = entries.filter_map(Result::ok).filter(|entry| {
        let name = entry.file_name().to_string_lossy().into_owned();
        name.starts_with(prefix) && name.ends_with(".rlib")
    });
    let dated =
        rlibs.filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())));
    dated.max().map(|(_, path)| path)
}
