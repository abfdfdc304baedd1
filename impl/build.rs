//! Compiles the C++ core (`cpp/src/**/*.cpp`) into a static library and links
//! it into the proc-macro crate.
//!
//! This build sits on the critical path of every user's clean build, so the
//! sources are compiled as a few unity chunks in parallel, within cargo's
//! job budget, at the optimisation level of `cpp/flags.txt` whatever cargo's
//! profile says (the core runs inside every user's compilation), without
//! debug info. No dependencies.

#[path = "build/flags.rs"]
mod flags;
#[path = "build/jobs.rs"]
mod jobs;
#[path = "build/library.rs"]
mod library;
#[path = "build/probe.rs"]
mod probe;
#[path = "build/runtime.rs"]
mod runtime;
#[path = "build/toolchain.rs"]
mod toolchain;
#[path = "build/unity.rs"]
mod unity;

use std::env;
use std::fs;
use std::path::PathBuf;

use toolchain::BuildEnv;

/// Never more chunks than this: each one parses the standard headers again,
/// and past four the wall time hardly drops.
const MAX_CHUNKS: usize = 4;

fn main() {
    let manifest_dir = PathBuf::from(cargo_var("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(cargo_var("OUT_DIR"));
    let (target, host) = (cargo_var("TARGET"), cargo_var("HOST"));
    let lookup = |name: &str| env::var(name).ok();
    let build_env = BuildEnv {
        target: &target,
        host: &host,
        var: &lookup,
    };

    // 1. The sources, and what to watch.
    let src_dir = manifest_dir.join("cpp").join("src");
    let include_dir = manifest_dir.join("cpp").join("include");
    let sources = unity::Sources::find(&src_dir, &[&include_dir]).unwrap_or_else(|e| fail(&e));

    // 2. The toolchain, from the environment and cpp/flags.txt.
    let core_flags = flags::CoreFlags::parse(include_str!("cpp/flags.txt"))
        .unwrap_or_else(|e| fail(&format!("cpp/flags.txt: {e}")));
    let werror = env::var("BREVANE_WERROR").is_ok_and(|value| value == "1");
    let tools = toolchain::toolchain(&build_env, &core_flags, werror);

    // 3. The translation units: unity chunks, one per job cargo grants.
    let obj_dir = out_dir.join("obj");
    fs::create_dir_all(&obj_dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", obj_dir.display())));
    let num_jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|text| jobs::parse_count(&text))
        .unwrap_or(1);
    let chunks = num_jobs.clamp(1, MAX_CHUNKS);
    let units = unity::units(
        &sources.files,
        &src_dir,
        chunks,
        &obj_dir,
        tools.object_extension,
    )
    .unwrap_or_else(|e| fail(&e));

    // 4. Compile them, and probe rustc alongside.
    let includes = [
        src_dir.to_string_lossy().into_owned(),
        include_dir.to_string_lossy().into_owned(),
    ];
    let plan = library::Plan {
        tools: &tools,
        includes: &includes,
        units: &units,
        obj_dir: &obj_dir,
        host: &host,
    };
    let budget = jobs::Budget::from_cargo(env::var("CARGO_MAKEFLAGS").ok().as_deref(), num_jobs);
    let compiled =
        library::compile(&plan, probe::command(&out_dir), &budget).unwrap_or_else(|e| fail(&e));

    // 5. Archive the objects.
    library::archive(&plan, &out_dir.join(&tools.library_file)).unwrap_or_else(|e| fail(&e));

    // 6. Tell cargo. Written only now: cargo prints a failed script's stdout
    // before its stderr, and an error must be the first thing a user reads.
    let mut out = probe::cargo_lines(compiled.probe_passed);
    for path in &sources.watched {
        out.push_str(&format!("cargo:rerun-if-changed={}\n", path.display()));
    }
    for name in toolchain::watched_vars(&build_env) {
        out.push_str(&format!("cargo:rerun-if-env-changed={name}\n"));
    }
    out.push_str("cargo:rerun-if-env-changed=BREVANE_WERROR\n");
    out.push_str(&compiled.warnings);
    out.push_str(&format!(
        "cargo:rustc-link-search=native={}\ncargo:rustc-link-lib=static={}\n",
        out_dir.display(),
        toolchain::LIBRARY
    ));
    if let Some(line) = runtime::link_line(&tools, &out_dir) {
        out.push_str(&line);
    }
    print!("{out}");
}

fn cargo_var(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| fail(&format!("cargo did not set {name}")))
}

/// Ends the build with one message and no build-script backtrace.
fn fail(message: &str) -> ! {
    eprintln!("error: brevane-impl: {message}");
    std::process::exit(1)
}
