//! Compiles the C++ core (`cpp/src/**/*.cpp`) into a static library and links
//! it into the proc-macro crate.
//!
//! This build sits on the critical path of every user's clean build, so it is
//! kept cheap: the sources are compiled as a few unity chunks (one per job
//! cargo grants, through its jobserver), at the optimisation level of
//! `cpp/flags.txt` whatever cargo's profile says (the core runs inside every
//! user's compilation), without debug info. The script itself avoids heavy
//! generics: rustc compiles it in debug before it can run. No dependencies.

#[path = "build/flags.rs"]
mod flags;
#[path = "build/jobs.rs"]
mod jobs;
#[path = "build/probe.rs"]
mod probe;
#[path = "build/toolchain.rs"]
mod toolchain;
#[path = "build/unity.rs"]
mod unity;

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::Mutex;

use jobs::{Jobs, Jobserver};
use toolchain::{BuildEnv, Toolchain};

/// Never more chunks than this: each one parses the standard headers again,
/// and past four the wall time hardly drops.
const MAX_CHUNKS: usize = 4;

fn main() {
    let manifest_dir = PathBuf::from(env_var("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env_var("OUT_DIR"));
    let target = env_var("TARGET");
    let host = env_var("HOST");
    let var = |name: &str| env::var(name).ok();
    let build_env = BuildEnv {
        target: &target,
        host: &host,
        var: &var,
    };

    // cargo prints a failed script's stdout before its stderr: rerun lines
    // wait until the end, so that an error is the first thing a user reads.
    let mut rerun = String::new();
    for name in toolchain::watched_vars(&build_env) {
        rerun.push_str(&format!("cargo:rerun-if-env-changed={name}\n"));
    }
    rerun.push_str("cargo:rerun-if-env-changed=BREVANE_WERROR\n");

    let src_dir = manifest_dir.join("cpp").join("src");
    let include_dir = manifest_dir.join("cpp").join("include");
    let mut sources = Vec::new();
    let mut watched = vec![src_dir.clone(), include_dir.clone()];
    collect_files(&src_dir, &mut sources, &mut watched);
    collect_files(&include_dir, &mut Vec::new(), &mut watched);
    sources.sort_unstable();
    for path in &watched {
        rerun.push_str(&format!("cargo:rerun-if-changed={}\n", path.display()));
    }
    if sources.is_empty() {
        fail(&format!("no C++ sources under {}", src_dir.display()));
    }

    let core_flags = flags::CoreFlags::parse(include_str!("cpp/flags.txt"))
        .unwrap_or_else(|e| fail(&format!("cpp/flags.txt: {e}")));
    let werror = env::var("BREVANE_WERROR").is_ok_and(|v| v == "1");
    let tools = toolchain::toolchain(&build_env, &core_flags, werror);
    let includes = [path_text(&src_dir), path_text(&include_dir)];

    let member_access_probe = probe::start(&out_dir);
    let jobs = job_budget();
    let chunk_count = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .unwrap_or(1);
    let obj_dir = out_dir.join("obj");
    fs::create_dir_all(&obj_dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", obj_dir.display())));
    let units = unity_units(
        &sources,
        chunk_count.min(MAX_CHUNKS),
        &src_dir,
        &obj_dir,
        tools.object_extension,
    );
    let build = Build {
        tools: &tools,
        includes: &includes,
        first_error: Mutex::new(None),
        warnings: Mutex::new(String::new()),
    };

    let objects = compile_in_parts(&build, units, &jobs, &src_dir, &obj_dir);
    if let Some(message) = build.first_error.lock().unwrap().take() {
        fail(&message);
    }

    let library = out_dir.join(&tools.library_file);
    archive(&tools, &library, &objects);

    // The probe's answer is printed after the core is built, so that a
    // compiler error stays the first message.
    probe::finish(member_access_probe);

    print!("{rerun}");
    print!("{}", build.warnings.lock().unwrap());
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", toolchain::LIBRARY);
    if let Some(stdlib) = &tools.stdlib {
        println!("cargo:rustc-link-lib={stdlib}");
    }
}

/// Compiles the units; the objects to archive. A chunk that fails is split
/// in two and retried, down to single files: sources that clash when
/// included together still build, and a real error is reported for the
/// file it is in.
fn compile_in_parts(
    build: &Build,
    units: Vec<Unit>,
    jobs: &Jobs,
    src_dir: &Path,
    obj_dir: &Path,
) -> Vec<PathBuf> {
    let ext = build.tools.object_extension;
    let mut objects = Vec::new();
    let mut split_files = Vec::new();
    let mut round = units;
    let mut next_chunk = round.len();
    let mut first_round = true;
    while !round.is_empty() {
        let failed = build.compile_all(&round, jobs);
        if build.first_error.lock().unwrap().is_some() {
            break;
        }
        let mut next = Vec::new();
        for (index, unit) in round.into_iter().enumerate() {
            if !failed.contains(&index) {
                objects.push(unit.object);
                continue;
            }
            if first_round {
                split_files.extend(unit.files.iter().map(|f| relative_name(f, src_dir)));
            }
            let (left, right) = unit.files.split_at(unit.files.len() / 2);
            for half in [left, right] {
                next.push(chunk_unit(half, next_chunk, src_dir, obj_dir, ext));
                next_chunk += 1;
            }
        }
        round = next;
        first_round = false;
    }
    if !split_files.is_empty() && build.first_error.lock().unwrap().is_none() {
        build.warn(&format!(
            "these sources do not compile as one unit, built in parts: {}",
            comma_list(&split_files)
        ));
    }
    objects
}

fn env_var(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| fail(&format!("cargo did not set {name}")))
}

/// `a, b, c`, without `join`'s generic machinery: this script is compiled
/// in debug before every clean build.
fn comma_list(items: &[String]) -> String {
    let mut text = String::new();
    for item in items {
        if !text.is_empty() {
            text.push_str(", ");
        }
        text.push_str(item);
    }
    text
}

fn path_text(path: &Path) -> String {
    path.to_string_lossy().into_owned()
}

/// Cargo's jobserver if there is a usable one, else `NUM_JOBS` threads.
fn job_budget() -> Jobs {
    let makeflags = env::var("CARGO_MAKEFLAGS").unwrap_or_default();
    if let Some(auth) = jobs::parse_makeflags(&makeflags) {
        // A jobserver we cannot share without blocking: only the implicit token.
        return Jobserver::open(&auth).map_or(Jobs::Threads(1), Jobs::Server);
    }
    Jobs::Threads(
        env::var("NUM_JOBS")
            .ok()
            .and_then(|n| n.parse().ok())
            .unwrap_or(1)
            .max(1),
    )
}

/// Every `.cpp` file below `dir` into `sources`, every file and directory
/// into `watched` (a new file in a directory must rerun the script).
fn collect_files(dir: &Path, sources: &mut Vec<PathBuf>, watched: &mut Vec<PathBuf>) {
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = fs::read_dir(&dir)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
        for entry in entries.flatten() {
            let path = entry.path();
            if path.is_dir() {
                watched.push(path.clone());
                pending.push(path);
            } else {
                if path.extension().is_some_and(|e| e == "cpp") {
                    sources.push(path.clone());
                }
                watched.push(path);
            }
        }
    }
}

/// One translation unit: a source, or a generated chunk including several.
struct Unit {
    name: String,
    source: PathBuf,
    object: PathBuf,
    files: Vec<PathBuf>,
}

fn unity_units(
    sources: &[PathBuf],
    chunks: usize,
    src_dir: &Path,
    obj_dir: &Path,
    ext: &str,
) -> Vec<Unit> {
    let sizes: Vec<u64> = sources
        .iter()
        .map(|s| fs::metadata(s).map_or(0, |m| m.len()))
        .collect();
    let mut units = Vec::new();
    for (index, group) in unity::plan(&sizes, chunks).into_iter().enumerate() {
        let files: Vec<PathBuf> = group.iter().map(|&i| sources[i].clone()).collect();
        units.push(chunk_unit(&files, index, src_dir, obj_dir, ext));
    }
    units
}

/// The unit for `files`: the source itself for one file, else a generated
/// chunk `unity<index>.cpp` that includes them.
fn chunk_unit(files: &[PathBuf], index: usize, src_dir: &Path, obj_dir: &Path, ext: &str) -> Unit {
    if let [file] = files {
        let name = relative_name(file, src_dir);
        let object = obj_dir.join(Path::new(&name.replace('/', "_")).with_extension(ext));
        return Unit {
            name,
            source: file.clone(),
            object,
            files: files.to_vec(),
        };
    }
    let paths: Vec<String> = files.iter().map(|f| path_text(f)).collect();
    let source = obj_dir.join(format!("unity{index}.cpp"));
    let text = unity::chunk_source(&paths);
    // Left alone when unchanged, so its timestamp stays as it was.
    if fs::read_to_string(&source).ok().as_deref() != Some(text.as_str()) {
        fs::write(&source, text)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", source.display())));
    }
    let object = obj_dir.join(format!("unity{index}.{ext}"));
    Unit {
        name: format!("unity chunk {index}"),
        source,
        object,
        files: files.to_vec(),
    }
}

/// `syntax/lexer.cpp` for a file below the sources' directory.
fn relative_name(file: &Path, src_dir: &Path) -> String {
    path_text(file.strip_prefix(src_dir).unwrap_or(file)).replace('\\', "/")
}

struct Build<'a> {
    tools: &'a Toolchain,
    includes: &'a [String],
    /// The one error the build ends with; later failures are not reported.
    first_error: Mutex<Option<String>>,
    warnings: Mutex<String>,
}

impl Build<'_> {
    /// Compiles the units within the job budget; the indices of those that
    /// the compiler rejected. A compiler that cannot run stops everything.
    fn compile_all(&self, units: &[Unit], jobs: &Jobs) -> Vec<usize> {
        let failed = Mutex::new(Vec::new());
        jobs::run(units.len(), jobs, &|index| {
            let unit = &units[index];
            match self.compile(unit) {
                Ok(output) if output.status.success() => {
                    for line in String::from_utf8_lossy(&output.stderr)
                        .lines()
                        .filter(|l| !l.trim().is_empty())
                    {
                        self.warn(line);
                    }
                    true
                }
                Ok(output) => {
                    let mut failed = failed.lock().unwrap();
                    failed.push(index);
                    if unit.files.len() == 1 {
                        self.record_error(format!(
                            "the C++ core failed to compile ({}, with `{}`):\n{}",
                            unit.name,
                            self.tools.cxx.program,
                            diagnostics(&output)
                        ));
                        return false;
                    }
                    true
                }
                Err(error) => {
                    let cxx = &self.tools.cxx;
                    let from = cxx
                        .from
                        .as_deref()
                        .map_or("the platform default".to_owned(), |v| format!("from {v}"));
                    self.record_error(format!(
                        "cannot run the C++ compiler `{}` ({from}): {error}. {}",
                        cxx.program,
                        self.tools.cxx_hint()
                    ));
                    false
                }
            }
        });
        failed.into_inner().unwrap()
    }

    fn compile(&self, unit: &Unit) -> std::io::Result<Output> {
        let includes: Vec<&str> = self.includes.iter().map(String::as_str).collect();
        let args = self.tools.compile_args(
            &includes,
            &path_text(&unit.source),
            &path_text(&unit.object),
        );
        Command::new(&self.tools.cxx.program).args(args).output()
    }

    fn record_error(&self, message: String) {
        self.first_error.lock().unwrap().get_or_insert(message);
    }

    fn warn(&self, line: &str) {
        let mut warnings = self.warnings.lock().unwrap();
        warnings.push_str("cargo:warning=");
        warnings.push_str(line);
        warnings.push('\n');
    }
}

fn archive(tools: &Toolchain, library: &Path, objects: &[PathBuf]) {
    // `ar crs` adds to an existing archive; start afresh so removed sources go.
    let _ = fs::remove_file(library);
    let objects: Vec<String> = objects.iter().map(|o| path_text(o)).collect();
    let ar = &tools.ar;
    match Command::new(&ar.program)
        .args(tools.archive_args(&path_text(library), &objects))
        .output()
    {
        Ok(output) if output.status.success() => {}
        Ok(output) => fail(&format!(
            "`{}` failed to archive the core ({}):\n{}",
            ar.program,
            output.status,
            diagnostics(&output)
        )),
        Err(error) => fail(&format!(
            "cannot run the archiver `{}` ({}): {error}. Set AR (or AR_<target>, HOST_AR)",
            ar.program,
            ar.from
                .as_deref()
                .map_or("the platform default".to_owned(), |v| format!("from {v}"))
        )),
    }
}

/// What a failed tool said: gcc and clang write to stderr, cl.exe and
/// lib.exe to stdout.
fn diagnostics(output: &Output) -> String {
    let mut text = String::from_utf8_lossy(&output.stderr)
        .trim_end()
        .to_owned();
    let stdout = String::from_utf8_lossy(&output.stdout);
    if !stdout.trim().is_empty() {
        if !text.is_empty() {
            text.push('\n');
        }
        text.push_str(stdout.trim_end());
    }
    if text.is_empty() {
        text = format!("(no output; {})", output.status);
    }
    text
}

/// Ends the build with one message and no build-script backtrace.
fn fail(message: &str) -> ! {
    eprintln!("error: brevane-impl: {message}");
    std::process::exit(1)
}
