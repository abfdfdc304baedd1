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
#[path = "build/text.rs"]
mod text;
#[path = "build/toolchain.rs"]
mod toolchain;
#[path = "build/unity.rs"]
mod unity;

use std::env;
use std::fs::{self, File};
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, ExitStatus};

use jobs::{Jobs, Jobserver};
use text::{cat, shown};
use toolchain::{BuildEnv, Toolchain};

/// Never more chunks than this: each one parses the standard headers again,
/// and past four the wall time hardly drops.
const MAX_CHUNKS: usize = 4;

fn main() {
    let manifest_dir = PathBuf::from(env_var("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env_var("OUT_DIR"));
    let target = env_var("TARGET");
    let host = env_var("HOST");
    let build_env = BuildEnv {
        target: &target,
        host: &host,
        var: &env_value,
    };

    // cargo prints a failed script's stdout before its stderr: rerun lines
    // wait until the end, so that an error is the first thing a user reads.
    let mut rerun = String::new();
    for name in toolchain::watched_vars(&build_env) {
        rerun.push_str("cargo:rerun-if-env-changed=");
        rerun.push_str(&name);
        rerun.push('\n');
    }
    rerun.push_str("cargo:rerun-if-env-changed=BREVANE_WERROR\n");

    let src_dir = manifest_dir.join("cpp").join("src");
    let include_dir = manifest_dir.join("cpp").join("include");
    watch(&mut rerun, &src_dir);
    watch(&mut rerun, &include_dir);
    let mut sources = Vec::new();
    collect_files(&src_dir, Some(&mut sources), &mut rerun);
    collect_files(&include_dir, None, &mut rerun);
    sort_paths(&mut sources);
    if sources.is_empty() {
        fail(&cat(&["no C++ sources under ", &path_text(&src_dir)]));
    }

    let core_flags = match flags::CoreFlags::parse(include_str!("cpp/flags.txt")) {
        Ok(flags) => flags,
        Err(e) => fail(&cat(&["cpp/flags.txt: ", &e])),
    };
    let werror = env_value("BREVANE_WERROR").as_deref() == Some("1");
    let tools = toolchain::toolchain(&build_env, &core_flags, werror);
    let includes = [path_text(&src_dir), path_text(&include_dir)];

    let obj_dir = out_dir.join("obj");
    if let Err(e) = fs::create_dir_all(&obj_dir) {
        fail(&cat(&[
            "cannot create ",
            &path_text(&obj_dir),
            ": ",
            &shown(&e),
        ]));
    }
    let layout = Layout {
        sources: &sources,
        src_dir: &src_dir,
        obj_dir: &obj_dir,
        object_extension: tools.object_extension,
    };
    let units = unity_units(&layout, num_jobs().min(MAX_CHUNKS));
    let jobs = job_budget();
    let mut build = Build {
        tools: &tools,
        includes: &includes,
        units: Vec::new(),
        first_error: None,
        warnings: String::new(),
        out_dir: &out_dir,
        probe: None,
        probe_started: false,
    };
    let objects = compile_in_parts(&mut build, units, &jobs, &layout);
    if let Some(message) = &build.first_error {
        fail(message);
    }
    build.start_probe();

    let library = out_dir.join(&tools.library_file);
    archive(&tools, &library, &objects);

    // The probe's answer is printed after the core is built, so that a
    // compiler error stays the first message.
    let mut out = String::new();
    probe::finish(build.probe.take(), &mut out);

    out.push_str(&rerun);
    out.push_str(&build.warnings);
    out.push_str(&cat(&[
        "cargo:rustc-link-search=native=",
        &path_text(&out_dir),
        "\ncargo:rustc-link-lib=static=",
        toolchain::LIBRARY,
        "\n",
    ]));
    if let Some(stdlib) = &tools.stdlib {
        let kind = if tools.static_stdlib && static_runtime(&tools, stdlib, &out_dir) {
            "static="
        } else {
            ""
        };
        out.push_str(&cat(&["cargo:rustc-link-lib=", kind, stdlib, "\n"]));
    }
    print!("{out}");
}

/// Puts the compiler's archive of the C++ runtime in `out_dir`, already a
/// search path of this crate alone (a search path of its own would reach
/// every dependent's link too); false, for the shared runtime, when the
/// compiler has no such archive.
fn static_runtime(tools: &Toolchain, stdlib: &str, out_dir: &Path) -> bool {
    let name = cat(&["lib", stdlib, ".a"]);
    let mut command = Command::new(&tools.cxx.program);
    add_args(&mut command, &tools.flags);
    command.arg(cat(&["-print-file-name=", &name]));
    let Ok(output) = command.output() else {
        return false;
    };
    let Ok(found) = String::from_utf8(output.stdout) else {
        return false;
    };
    // Without the archive the compiler echoes the bare name back.
    let found = PathBuf::from(found.trim_ascii_end());
    if !output.status.success() || !found.is_absolute() || !found.is_file() {
        return false;
    }
    let link = out_dir.join(&name);
    let _ = fs::remove_file(&link);
    #[cfg(unix)]
    let placed = std::os::unix::fs::symlink(&found, &link).is_ok();
    #[cfg(not(unix))]
    let placed = fs::copy(&found, &link).is_ok();
    placed
}

/// Compiles the units; the objects to archive. A chunk that fails is split
/// in two and retried, down to single files: sources that clash when
/// included together still build, and a real error is reported for the
/// file it is in.
fn compile_in_parts(
    build: &mut Build,
    units: Vec<Unit>,
    jobs: &Jobs,
    layout: &Layout,
) -> Vec<String> {
    let mut objects = Vec::new();
    let mut split_files = Vec::new();
    let mut next_chunk = units.len();
    let mut first_round = true;
    build.units = units;
    while !build.units.is_empty() {
        jobs::run(build.units.len(), jobs, build);
        if build.first_error.is_some() {
            break;
        }
        let round = std::mem::take(&mut build.units);
        let mut next = Vec::new();
        for unit in &round {
            if !unit.failed {
                objects.push(path_text(&unit.object));
                continue;
            }
            if first_round {
                for &file in &unit.files {
                    split_files.push(relative_name(&layout.sources[file], layout.src_dir));
                }
            }
            let (left, right) = unit.files.split_at(unit.files.len() / 2);
            next.push(chunk_unit(layout, left, next_chunk));
            next.push(chunk_unit(layout, right, next_chunk + 1));
            next_chunk += 2;
        }
        build.units = next;
        first_round = false;
    }
    if !split_files.is_empty() && build.first_error.is_none() {
        build.warn(&cat(&[
            "these sources do not compile as one unit, built in parts: ",
            &comma_list(&split_files),
        ]));
    }
    objects
}

fn env_var(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => fail(&cat(&["cargo did not set ", name])),
    }
}

/// The environment as the toolchain lookup sees it: unset and non-Unicode
/// values alike are `None`.
fn env_value(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// `NUM_JOBS`, the job count cargo was given; 1 when unset or not a number.
fn num_jobs() -> usize {
    match env_value("NUM_JOBS") {
        Some(text) => jobs::parse_count(&text).unwrap_or(1),
        None => 1,
    }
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

/// Where a tool came from, for error messages.
fn from_text(tool: &toolchain::Tool) -> String {
    match &tool.from {
        Some(name) => cat(&["from ", name]),
        None => "the platform default".to_owned(),
    }
}

/// Every argument onto `command`: one instantiation of `Command::arg`.
fn add_args(command: &mut Command, args: &[String]) {
    for arg in args {
        command.arg(arg.as_str());
    }
}

fn path_text(path: &Path) -> String {
    path.to_string_lossy().into_owned()
}

/// Cargo's jobserver if there is a usable one, else `NUM_JOBS` processes.
fn job_budget() -> Jobs {
    let makeflags = env_value("CARGO_MAKEFLAGS").unwrap_or_default();
    match jobs::parse_makeflags(&makeflags) {
        Some(auth) => match Jobserver::open(&auth) {
            Some(server) => Jobs::Server(server),
            // A jobserver we cannot share without blocking: only the
            // implicit token.
            None => Jobs::Processes(1),
        },
        None => Jobs::Processes(num_jobs().max(1)),
    }
}

fn watch(rerun: &mut String, path: &Path) {
    rerun.push_str("cargo:rerun-if-changed=");
    rerun.push_str(&path_text(path));
    rerun.push('\n');
}

/// Every `.cpp` file below `dir` into `sources`, and every file and
/// directory watched (a new file in a directory must rerun the script).
fn collect_files(dir: &Path, mut sources: Option<&mut Vec<PathBuf>>, rerun: &mut String) {
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = match fs::read_dir(&dir) {
            Ok(entries) => entries,
            Err(e) => fail(&cat(&["cannot read ", &path_text(&dir), ": ", &shown(&e)])),
        };
        for entry in entries {
            let Ok(entry) = entry else { continue };
            let path = entry.path();
            watch(rerun, &path);
            if path.is_dir() {
                pending.push(path);
            } else if let Some(sources) = &mut sources {
                if path.extension() == Some("cpp".as_ref()) {
                    sources.push(path);
                }
            }
        }
    }
}

/// Sorts a few dozen paths by insertion: one small function instead of the
/// standard sort's dozens of generic ones.
fn sort_paths(paths: &mut [PathBuf]) {
    for end in 1..paths.len() {
        let mut at = end;
        while at > 0 && paths[at] < paths[at - 1] {
            paths.swap(at, at - 1);
            at -= 1;
        }
    }
}

/// Where the sources are and where their objects go.
struct Layout<'a> {
    /// Every `.cpp` file, sorted; units name them by index.
    sources: &'a [PathBuf],
    src_dir: &'a Path,
    obj_dir: &'a Path,
    object_extension: &'a str,
}

/// One translation unit: a source, or a generated chunk including several.
struct Unit {
    name: String,
    source: PathBuf,
    object: PathBuf,
    /// Indices into the layout's sources.
    files: Vec<usize>,
    /// Set when the compiler rejected it.
    failed: bool,
}

fn unity_units(layout: &Layout, chunks: usize) -> Vec<Unit> {
    let mut weights = Vec::new();
    for source in layout.sources {
        // A file that cannot be read is left to the compiler to report.
        weights.push(match fs::read(source) {
            Ok(text) => unity::weight(&text),
            Err(_) => 0,
        });
    }
    let mut units = Vec::new();
    for group in unity::plan(&weights, chunks) {
        units.push(chunk_unit(layout, &group, units.len()));
    }
    units
}

/// The unit for `files`: the source itself for one file, else a generated
/// chunk `unity<index>.cpp` that includes them.
fn chunk_unit(layout: &Layout, files: &[usize], index: usize) -> Unit {
    let (obj_dir, ext) = (layout.obj_dir, layout.object_extension);
    if let [file] = files {
        let source = &layout.sources[*file];
        let name = relative_name(source, layout.src_dir);
        let flat = text::replace_byte(&name, b'/', "_");
        let object = obj_dir.join(Path::new(&flat).with_extension(ext));
        return Unit {
            name,
            source: source.clone(),
            object,
            files: files.to_vec(),
            failed: false,
        };
    }
    let mut paths = Vec::new();
    for &file in files {
        paths.push(path_text(&layout.sources[file]));
    }
    let index = text::decimal(index);
    let source = obj_dir.join(cat(&["unity", &index, ".cpp"]));
    let text = unity::chunk_source(&paths);
    // Left alone when unchanged, so its timestamp stays as it was.
    let unchanged = match fs::read_to_string(&source) {
        Ok(old) => old == text,
        Err(_) => false,
    };
    if !unchanged {
        if let Err(e) = fs::write(&source, text) {
            fail(&cat(&[
                "cannot write ",
                &path_text(&source),
                ": ",
                &shown(&e),
            ]));
        }
    }
    let object = obj_dir.join(cat(&["unity", &index, ".", ext]));
    Unit {
        name: cat(&["unity chunk ", &index]),
        source,
        object,
        files: files.to_vec(),
        failed: false,
    }
}

/// `syntax/lexer.cpp` for a file below the sources' directory.
fn relative_name(file: &Path, src_dir: &Path) -> String {
    let relative = match file.strip_prefix(src_dir) {
        Ok(relative) => relative,
        Err(_) => file,
    };
    text::replace_byte(&path_text(relative), b'\\', "/")
}

/// One round of compiles, as the job pool's work.
struct Build<'a> {
    tools: &'a Toolchain,
    includes: &'a [String],
    units: Vec<Unit>,
    /// The one error the build ends with; later failures are not reported.
    first_error: Option<String>,
    warnings: String,
    out_dir: &'a Path,
    /// The rustc probe, started once the first compiler has exited.
    probe: Option<Child>,
    probe_started: bool,
}

/// Where a unit's compiler writes: files rather than pipes, so that the
/// pool only has to poll for exits and a chatty compiler never blocks on a
/// full pipe. gcc and clang write to stderr, cl.exe to stdout.
fn log_path(unit: &Unit, stream: &str) -> PathBuf {
    let mut name = unit.object.clone().into_os_string();
    name.push(stream);
    PathBuf::from(name)
}

impl jobs::Work for Build<'_> {
    fn start(&mut self, index: usize) -> Option<Child> {
        let unit = &self.units[index];
        let args = self.tools.compile_args(
            self.includes,
            &path_text(&unit.source),
            &path_text(&unit.object),
        );
        let mut command = Command::new(&self.tools.cxx.program);
        add_args(&mut command, &args);
        let spawned = match (
            File::create(log_path(unit, ".stdout")),
            File::create(log_path(unit, ".stderr")),
        ) {
            (Ok(stdout), Ok(stderr)) => command.stdout(stdout).stderr(stderr).spawn(),
            (Err(e), _) | (_, Err(e)) => Err(e),
        };
        match spawned {
            Ok(child) => Some(child),
            Err(error) => {
                let cxx = &self.tools.cxx;
                self.record_error(cat(&[
                    "cannot run the C++ compiler `",
                    &cxx.program,
                    "` (",
                    &from_text(cxx),
                    "): ",
                    &shown(&error),
                    ". ",
                    self.tools.cxx_hint(),
                ]));
                None
            }
        }
    }

    fn finish(&mut self, index: usize, status: io::Result<ExitStatus>) -> bool {
        // A compiler has exited, so its CPU is free: the probe runs there,
        // next to the compilers still running, rather than taking CPU time
        // from all of them from the start.
        self.start_probe();
        let unit = &self.units[index];
        let stderr = read_log(&log_path(unit, ".stderr"));
        let status = match status {
            Ok(status) => status,
            Err(error) => {
                let message = cat(&[
                    "lost the C++ compiler on ",
                    &unit.name,
                    ": ",
                    &shown(&error),
                ]);
                self.record_error(message);
                return false;
            }
        };
        if status.success() {
            let mut rest = stderr.as_str();
            while let Some(line) = text::next_piece(&mut rest, b'\n') {
                if !text::is_blank(line) {
                    self.warn(line.trim_ascii_end());
                }
            }
            return true;
        }
        self.units[index].failed = true;
        let unit = &self.units[index];
        if unit.files.len() > 1 {
            return true;
        }
        let stdout = read_log(&log_path(unit, ".stdout"));
        let message = cat(&[
            "the C++ core failed to compile (",
            &unit.name,
            ", with `",
            &self.tools.cxx.program,
            "`):\n",
            &diagnostics(&stderr, &stdout, status),
        ]);
        self.record_error(message);
        false
    }
}

impl Build<'_> {
    fn start_probe(&mut self) {
        if !self.probe_started {
            self.probe_started = true;
            self.probe = probe::start(self.out_dir);
        }
    }

    fn record_error(&mut self, message: String) {
        if self.first_error.is_none() {
            self.first_error = Some(message);
        }
    }

    fn warn(&mut self, line: &str) {
        self.warnings.push_str("cargo:warning=");
        self.warnings.push_str(line);
        self.warnings.push('\n');
    }
}

fn read_log(path: &Path) -> String {
    match fs::read(path) {
        Ok(bytes) => String::from_utf8_lossy(&bytes).into_owned(),
        Err(_) => String::new(),
    }
}

fn archive(tools: &Toolchain, library: &Path, objects: &[String]) {
    // `ar crs` adds to an existing archive; start afresh so removed sources go.
    let _ = fs::remove_file(library);
    let ar = &tools.ar;
    let mut command = Command::new(&ar.program);
    add_args(
        &mut command,
        &tools.archive_args(&path_text(library), objects),
    );
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => fail(&cat(&[
            "`",
            &ar.program,
            "` failed to archive the core (",
            &shown(&output.status),
            "):\n",
            &diagnostics(
                &String::from_utf8_lossy(&output.stderr),
                &String::from_utf8_lossy(&output.stdout),
                output.status,
            ),
        ])),
        Err(error) => fail(&cat(&[
            "cannot run the archiver `",
            &ar.program,
            "` (",
            &from_text(ar),
            "): ",
            &shown(&error),
            ". Set AR (or AR_<target>, HOST_AR)",
        ])),
    }
}

/// What a failed tool said: gcc and clang write to stderr, cl.exe and
/// lib.exe to stdout.
fn diagnostics(stderr: &str, stdout: &str, status: ExitStatus) -> String {
    let mut said = stderr.trim_ascii_end().to_owned();
    if !text::is_blank(stdout) {
        if !said.is_empty() {
            said.push('\n');
        }
        said.push_str(stdout.trim_ascii_end());
    }
    if said.is_empty() {
        said = cat(&["(no output; ", &shown(&status), ")"]);
    }
    said
}

/// Ends the build with one message and no build-script backtrace.
fn fail(message: &str) -> ! {
    eprintln!("error: brevane-impl: {message}");
    std::process::exit(1)
}
