//! How the core's C++ runtime is linked: the `cargo:rustc-link-lib` line of
//! `CXXSTDLIB` or the platform's choice, static where the toolchain says so
//! and the compiler has the runtime's archive.

use std::fs;
use std::path::Path;
use std::process::Command;

use super::toolchain::Toolchain;

/// The cargo line that links the C++ runtime, if any. A static runtime's
/// archive is put in `out_dir`, already a search path of this crate alone
/// (a search path of its own would reach every dependent's link too).
pub fn link_line(tools: &Toolchain, out_dir: &Path) -> Option<String> {
    let stdlib = tools.stdlib.as_deref()?;
    let kind = if tools.static_stdlib && place_archive(tools, stdlib, out_dir) {
        "static="
    } else {
        ""
    };
    Some(format!("cargo:rustc-link-lib={kind}{stdlib}\n"))
}

/// Links the compiler's `lib<stdlib>.a` into `out_dir`; false, for the
/// shared runtime, when the compiler has no such archive.
fn place_archive(tools: &Toolchain, stdlib: &str, out_dir: &Path) -> bool {
    let name = format!("lib{stdlib}.a");
    let Ok(output) = Command::new(&tools.cxx.program)
        .args(&tools.flags)
        .arg(format!("-print-file-name={name}"))
        .output()
    else {
        return false;
    };
    let found = String::from_utf8_lossy(&output.stdout);
    // Without the archive the compiler echoes the bare name back.
    let found = Path::new(found.trim_end());
    if !output.status.success() || !found.is_absolute() || !found.is_file() {
        return false;
    }
    let link = out_dir.join(name);
    let _ = fs::remove_file(&link);
    #[cfg(unix)]
    let placed = std::os::unix::fs::symlink(found, &link).is_ok();
    #[cfg(not(unix))]
    let placed = fs::copy(found, &link).is_ok();
    placed
}
