//! Compiles the C++ core (`cpp/src/**/*.cpp`) into a static library and links
//! it into the proc-macro crate.
//!
//! This build sits on the critical path of every user's clean build, so it is
//! kept cheap: the sources are compiled as a few unity chunks (one per job
//! cargo grants, through its jobserver), at the optimisation level of
//! `cpp/flags.txt` whatever cargo's profile says (the core runs inside every
//! user's compilation), without debug info. The script itself avoids heavy
//! generics: rustc compiles it in debug before it can run. No dependencies.

// `push_str("\n")` rather than `push('\n')`, which brings UTF-8 encoding
// code into the script.
#![allow(clippy::single_char_add_str)]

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
use std::ffi::OsStr;
use std::fs::{self, File};
use std::io;
use std::mem::ManuallyDrop;
use std::path::{self, Path};
use std::process::{Child, Command, ExitStatus};

use jobs::{Jobs, Jobserver};
use text::cat;
use toolchain::{BuildEnv, Toolchain};

/// Never more chunks than this: each one parses the standard headers again,
/// and past four the wall time hardly drops.
const MAX_CHUNKS: usize = 4;

fn main() {
    // Paths are kept as text: cargo hands them over as Unicode, and one type
    // for every path keeps the std code compiled into the script small.
    let manifest_dir = env_var("CARGO_MANIFEST_DIR");
    let out_dir = env_var("OUT_DIR");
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
    let watched = toolchain::watched_vars(&build_env);
    let watched: &[String] = &watched;
    let mut at = 0;
    while at < watched.len() {
        rerun.push_str("cargo:rerun-if-env-changed=");
        rerun.push_str(&watched[at]);
        rerun.push_str("\n");
        at += 1;
    }
    rerun.push_str("cargo:rerun-if-env-changed=BREVANE_WERROR\n");

    let cpp_dir = join(&manifest_dir, "cpp");
    let src_dir = join(&cpp_dir, "src");
    let include_dir = join(&cpp_dir, "include");
    watch(&mut rerun, &src_dir);
    watch(&mut rerun, &include_dir);
    let mut sources = Vec::new();
    collect_files(&src_dir, Some(&mut sources), &mut rerun);
    collect_files(&include_dir, None, &mut rerun);
    sort_paths(&mut sources);
    if sources.is_empty() {
        fail(&cat(&["no C++ sources under ", &src_dir]));
    }

    let core_flags = match flags::CoreFlags::parse(include_str!("cpp/flags.txt")) {
        Ok(flags) => flags,
        Err(e) => fail(&cat(&["cpp/flags.txt: ", &e])),
    };
    let werror = match env_value("BREVANE_WERROR") {
        Some(value) => text::equal(&value, "1"),
        None => false,
    };
    let tools = toolchain::toolchain(&build_env, &core_flags, werror);
    let includes = [src_dir.clone(), include_dir];

    let obj_dir = join(&out_dir, "obj");
    if let Err(e) = fs::create_dir_all(obj_dir.as_str()) {
        fail_on("cannot create ", &obj_dir, &e);
    }
    let layout = Layout {
        sources: &sources,
        src_dir: &src_dir,
        obj_dir: &obj_dir,
        object_extension: tools.object_extension,
    };
    let mut chunks = num_jobs();
    if chunks > MAX_CHUNKS {
        chunks = MAX_CHUNKS;
    }
    let units = unity_units(&layout, chunks);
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

    let library = join(&out_dir, &tools.library_file);
    archive(&tools, &library, &objects);

    // The probe's answer is printed after the core is built, so that a
    // compiler error stays the first message.
    let mut out = String::new();
    probe::finish(build.probe.take(), &mut out);

    out.push_str(&rerun);
    out.push_str(&build.warnings);
    out.push_str(&cat(&[
        "cargo:rustc-link-search=native=",
        &out_dir,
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
    // Written whole rather than through `print!`'s formatting machinery.
    if let Err(e) = io::Write::write_all(&mut io::stdout(), out.as_bytes()) {
        fail(&cat(&["cannot write to stdout: ", &shown(&e)]));
    }
}

/// Puts the compiler's archive of the C++ runtime in `out_dir`, already a
/// search path of this crate alone (a search path of its own would reach
/// every dependent's link too); false, for the shared runtime, when the
/// compiler has no such archive.
fn static_runtime(tools: &Toolchain, stdlib: &str, out_dir: &str) -> bool {
    let name = cat(&["lib", stdlib, ".a"]);
    let mut command = new_command(tools.cxx.program.as_ref());
    add_args(&mut command, &tools.flags);
    command.arg(cat(&["-print-file-name=", &name]).as_str());
    let Ok(output) = command.output() else {
        return false;
    };
    let Ok(found) = String::from_utf8(output.stdout) else {
        return false;
    };
    // Without the archive the compiler echoes the bare name back.
    let found = Path::new(found.trim_ascii_end());
    if !output.status.success() || !found.is_absolute() || !found.is_file() {
        return false;
    }
    let link = join(out_dir, &name);
    let link = Path::new(link.as_str());
    let _ = fs::remove_file(link);
    #[cfg(unix)]
    let placed = std::os::unix::fs::symlink(found, link).is_ok();
    #[cfg(not(unix))]
    let placed = fs::copy(found, link).is_ok();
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
        let round: &[Unit] = &build.units;
        let mut next = Vec::new();
        let mut at = 0;
        while at < round.len() {
            let unit = &round[at];
            at += 1;
            if !unit.failed {
                objects.push(unit.object.clone());
                continue;
            }
            let files: &[usize] = &unit.files;
            if first_round {
                let mut file = 0;
                while file < files.len() {
                    split_files.push(relative_name(&layout.sources[files[file]], layout.src_dir));
                    file += 1;
                }
            }
            let half = files.len() / 2;
            next.push(chunk_unit(layout, &files[..half], next_chunk));
            next.push(chunk_unit(layout, &files[half..], next_chunk + 1));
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
    if let Some(text) = env_value("NUM_JOBS") {
        if let Some(count) = jobs::parse_count(&text) {
            return count;
        }
    }
    1
}

/// `a, b, c`, without `join`'s generic machinery: this script is compiled
/// in debug before every clean build.
fn comma_list(items: &[String]) -> String {
    let mut text = String::new();
    let mut at = 0;
    while at < items.len() {
        if at > 0 {
            text.push_str(", ");
        }
        text.push_str(&items[at]);
        at += 1;
    }
    text
}

/// A value's `Display` text (errors, exit statuses): one instantiation of
/// the formatting machinery for the whole script.
fn shown(value: &dyn std::fmt::Display) -> String {
    value.to_string()
}

/// Where a tool came from, for error messages.
fn from_text(tool: &toolchain::Tool) -> String {
    match &tool.from {
        Some(name) => cat(&["from ", name]),
        None => "the platform default".to_owned(),
    }
}

/// A command that is never dropped: the script exits soon after running
/// its few commands, and a `Command`'s drop glue (its environment map among
/// it) is a large share of what rustc compiles for this script.
fn new_command(program: &OsStr) -> ManuallyDrop<Command> {
    ManuallyDrop::new(Command::new(program))
}

/// Every argument onto `command`: one instantiation of `Command::arg`.
fn add_args(command: &mut Command, args: &[String]) {
    let mut at = 0;
    while at < args.len() {
        command.arg(args[at].as_str());
        at += 1;
    }
}

fn path_text(path: &Path) -> String {
    path.to_string_lossy().into_owned()
}

/// `dir` and `name` joined as `Path::join` does for a relative name.
fn join(dir: &str, name: &str) -> String {
    let bytes = dir.as_bytes();
    if !bytes.is_empty() && path::is_separator(bytes[bytes.len() - 1] as char) {
        cat(&[dir, name])
    } else {
        cat(&[dir, path::MAIN_SEPARATOR_STR, name])
    }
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
        None => Jobs::Processes(if num_jobs() > 1 { num_jobs() } else { 1 }),
    }
}

fn watch(rerun: &mut String, path: &str) {
    rerun.push_str("cargo:rerun-if-changed=");
    rerun.push_str(path);
    rerun.push_str("\n");
}

/// Every `.cpp` file below `dir` into `sources`, and every file and
/// directory watched (a new file in a directory must rerun the script).
fn collect_files(dir: &str, mut sources: Option<&mut Vec<String>>, rerun: &mut String) {
    let mut pending = Vec::new();
    pending.push(dir.to_owned());
    while let Some(dir) = pending.pop() {
        let entries = match fs::read_dir(dir.as_str()) {
            Ok(entries) => entries,
            Err(e) => fail_on("cannot read ", &dir, &e),
        };
        for entry in entries {
            let Ok(entry) = entry else { continue };
            let path = entry.path();
            let text = path_text(&path);
            watch(rerun, &text);
            if path.is_dir() {
                pending.push(text);
            } else if let Some(sources) = &mut sources {
                if let Some(extension) = path.extension() {
                    if extension == "cpp" {
                        sources.push(text);
                    }
                }
            }
        }
    }
}

/// Sorts a few dozen paths by insertion, component by component as paths
/// compare: one small function instead of the standard sort's dozens of
/// generic ones. Each path taken from the end goes before the first one not
/// less than it, so equal paths keep their order.
fn sort_paths(paths: &mut Vec<String>) {
    let mut sorted: Vec<String> = Vec::with_capacity(paths.len());
    while let Some(path) = paths.pop() {
        let mut at = 0;
        while at < sorted.len() && Path::new(sorted[at].as_str()) < Path::new(path.as_str()) {
            at += 1;
        }
        sorted.insert(at, path);
    }
    *paths = sorted;
}

/// Where the sources are and where their objects go.
struct Layout<'a> {
    /// Every `.cpp` file, sorted; units name them by index.
    sources: &'a [String],
    src_dir: &'a str,
    obj_dir: &'a str,
    object_extension: &'a str,
}

/// One translation unit: a source, or a generated chunk including several.
struct Unit {
    name: String,
    source: String,
    object: String,
    /// Indices into the layout's sources.
    files: Vec<usize>,
    /// Set when the compiler rejected it.
    failed: bool,
}

fn unity_units(layout: &Layout, chunks: usize) -> Vec<Unit> {
    let sources = layout.sources;
    let mut weights = Vec::with_capacity(sources.len());
    let mut at = 0;
    while at < sources.len() {
        // A file that cannot be read is left to the compiler to report.
        weights.push(match fs::read(sources[at].as_str()) {
            Ok(text) => unity::weight(&text),
            Err(_) => 0,
        });
        at += 1;
    }
    let groups = unity::plan(&weights, chunks);
    let groups: &[Vec<usize>] = &groups;
    let mut units = Vec::with_capacity(groups.len());
    let mut at = 0;
    while at < groups.len() {
        units.push(chunk_unit(layout, &groups[at], at));
        at += 1;
    }
    units
}

/// The unit for `files`: the source itself for one file, else a generated
/// chunk `unity<index>.cpp` that includes them.
fn chunk_unit(layout: &Layout, files: &[usize], index: usize) -> Unit {
    let (obj_dir, ext) = (layout.obj_dir, layout.object_extension);
    let owned = files.to_vec();
    if let [file] = files {
        let source = &layout.sources[*file];
        let name = relative_name(source, layout.src_dir);
        let flat = text::replace_byte(&name, b'/', "_");
        // Every source ends in `.cpp`; the object takes its stem.
        let stem = &flat[..flat.len() - ".cpp".len()];
        let object = join(obj_dir, &cat(&[stem, ".", ext]));
        return Unit {
            name,
            source: source.clone(),
            object,
            files: owned,
            failed: false,
        };
    }
    let mut paths = Vec::with_capacity(files.len());
    let mut at = 0;
    while at < files.len() {
        paths.push(layout.sources[files[at]].clone());
        at += 1;
    }
    let index = text::decimal(index);
    let source = join(obj_dir, &cat(&["unity", &index, ".cpp"]));
    let text = unity::chunk_source(&paths);
    // Left alone when unchanged, so its timestamp stays as it was.
    let unchanged = match fs::read_to_string(source.as_str()) {
        Ok(old) => text::equal(&old, &text),
        Err(_) => false,
    };
    if !unchanged {
        if let Err(e) = fs::write(source.as_str(), text) {
            fail_on("cannot write ", &source, &e);
        }
    }
    let object = join(obj_dir, &cat(&["unity", &index, ".", ext]));
    Unit {
        name: cat(&["unity chunk ", &index]),
        source,
        object,
        files: owned,
        failed: false,
    }
}

/// `parse/ty.cpp` for a file below the sources' directory.
fn relative_name(file: &str, src_dir: &str) -> String {
    let mut relative = file;
    if let Some(rest) = text::strip_prefix(file, src_dir) {
        if !rest.is_empty() && path::is_separator(rest.as_bytes()[0] as char) {
            relative = &rest[1..];
        }
    }
    text::replace_byte(relative, b'\\', "/")
}

/// One round of compiles, as the job pool's work.
struct Build<'a> {
    tools: &'a Toolchain,
    includes: &'a [String],
    units: Vec<Unit>,
    /// The one error the build ends with; later failures are not reported.
    first_error: Option<String>,
    warnings: String,
    out_dir: &'a str,
    /// The rustc probe, started once the first compiler has exited.
    probe: Option<Child>,
    probe_started: bool,
}

/// Where a unit's compiler writes: files rather than pipes, so that the
/// pool only has to poll for exits and a chatty compiler never blocks on a
/// full pipe. gcc and clang write to stderr, cl.exe to stdout.
fn log_path(unit: &Unit, stream: &str) -> String {
    cat(&[&unit.object, stream])
}

impl jobs::Work for Build<'_> {
    fn start(&mut self, index: usize) -> Option<Child> {
        let unit = &self.units[index];
        let args = self
            .tools
            .compile_args(self.includes, &unit.source, &unit.object);
        let mut command = new_command(self.tools.cxx.program.as_ref());
        add_args(&mut command, &args);
        let spawned = match (
            File::create(log_path(unit, ".stdout").as_str()),
            File::create(log_path(unit, ".stderr").as_str()),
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
        self.warnings.push_str("\n");
    }
}

fn read_log(path: &str) -> String {
    match fs::read(path) {
        Ok(bytes) => String::from_utf8_lossy(&bytes).into_owned(),
        Err(_) => String::new(),
    }
}

fn archive(tools: &Toolchain, library: &str, objects: &[String]) {
    // `ar crs` adds to an existing archive; start afresh so removed sources go.
    let _ = fs::remove_file(Path::new(library));
    let ar = &tools.ar;
    let mut command = new_command(ar.program.as_ref());
    add_args(&mut command, &tools.archive_args(library, objects));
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
            said.push_str("\n");
        }
        said.push_str(stdout.trim_ascii_end());
    }
    if said.is_empty() {
        said = cat(&["(no output; ", &shown(&status), ")"]);
    }
    said
}

/// Ends the build on a file system error: `cannot read <path>: <error>`.
fn fail_on(doing: &str, path: &str, error: &io::Error) -> ! {
    fail(&cat(&[doing, path, ": ", &shown(error)]))
}

/// Ends the build with one message and no build-script backtrace.
fn fail(message: &str) -> ! {
    // Written whole rather than through `eprintln!`'s formatting machinery.
    let line = cat(&["error: brevane-impl: ", message, "\n"]);
    let _ = io::Write::write_all(&mut io::stderr(), line.as_bytes());
    std::process::exit(1)
}
