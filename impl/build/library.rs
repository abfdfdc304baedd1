//! Compiles the core's units, with the rustc probe beside them, and archives
//! the objects into the static library. A failure is one message that says
//! what went wrong: a compiler that cannot run, that crashed, or that
//! rejected the code, with what it printed.

use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{Command, ExitStatus};

use super::jobs::{self, Budget, Job, Outcome};
use super::toolchain::Toolchain;
use super::unity::Unit;

/// Where and how to build.
pub struct Plan<'a> {
    pub tools: &'a Toolchain,
    pub includes: &'a [String],
    pub units: &'a [Unit],
    /// Where the units are compiled and their objects go.
    pub obj_dir: &'a Path,
    pub host: &'a str,
}

/// What the build yields besides the objects: the compilers' warnings, as
/// cargo lines, and whether the probe passed.
pub struct Compiled {
    pub warnings: String,
    pub probe_passed: bool,
}

/// Compiles every unit; the probe, if any, runs as the last job, so that it
/// takes a token only once every compiler has one, or one has finished.
pub fn compile(plan: &Plan, probe: Option<Command>, budget: &Budget) -> Result<Compiled, String> {
    let mut jobs = Vec::new();
    for unit in plan.units {
        let mut command = Command::new(&plan.tools.cxx.program);
        command
            .args(
                plan.tools
                    .compile_args(plan.includes, &unit.source, &unit.object),
            )
            .current_dir(plan.obj_dir);
        // Files rather than pipes: the pool only polls for exits, and a
        // chatty compiler never blocks on a full pipe. gcc and clang write
        // to stderr, cl.exe to stdout.
        let log = |stream: &str| {
            let path = log_path(plan, unit, stream);
            File::create(&path).map_err(|e| format!("cannot create {}: {e}", path.display()))
        };
        command.stdout(log("stdout")?).stderr(log("stderr")?);
        jobs.push(Job {
            command,
            required: true,
        });
    }
    let has_probe = probe.is_some();
    if let Some(command) = probe {
        jobs.push(Job {
            command,
            required: false,
        });
    }
    let outcomes = jobs::run(jobs, budget);

    let mut warnings = String::new();
    for (unit, outcome) in plan.units.iter().zip(&outcomes) {
        let output = || compiler_output(plan, unit);
        match outcome {
            Outcome::Exited(status) if status.success() => {
                for line in output().lines() {
                    if !line.trim().is_empty() {
                        warnings.push_str(&format!("cargo:warning={}\n", line.trim_end()));
                    }
                }
            }
            Outcome::Exited(status) => return Err(failure(plan, unit, *status, &output())),
            Outcome::Lost(error) => {
                let cxx = &plan.tools.cxx;
                return Err(format!(
                    "cannot run the C++ compiler `{}` ({}) on {}: {error}. {}{}",
                    cxx.program,
                    cxx.origin(),
                    unit.name,
                    plan.tools.cxx_hint(),
                    host_note(plan)
                ));
            }
            Outcome::Skipped => {}
        }
    }
    let probe_passed =
        has_probe && matches!(outcomes.last(), Some(Outcome::Exited(status)) if status.success());
    Ok(Compiled {
        warnings,
        probe_passed,
    })
}

/// The message of a compiler that exited with `status`.
fn failure(plan: &Plan, unit: &Unit, status: ExitStatus, output: &str) -> String {
    let cxx = &plan.tools.cxx.program;
    if crashed(status) {
        let printed = if output.is_empty() {
            ", printing nothing".to_owned()
        } else {
            format!(", after printing:\n{output}")
        };
        return format!(
            "the C++ compiler `{cxx}` crashed ({status}) on {} of the core{printed}",
            unit.name
        );
    }
    let said = if output.is_empty() {
        "(no output)"
    } else {
        output
    };
    format!(
        "the C++ core failed to compile ({}, with `{cxx}`, {status}):\n{said}{}",
        unit.name,
        host_note(plan)
    )
}

/// Whether the compiler died rather than exited: a signal on Unix, an
/// NTSTATUS error code (such as an access violation) on Windows.
fn crashed(status: ExitStatus) -> bool {
    #[cfg(unix)]
    {
        use std::os::unix::process::ExitStatusExt;
        status.signal().is_some()
    }
    #[cfg(windows)]
    {
        status.code().is_some_and(|code| code as u32 >= 0xC000_0000)
    }
    #[cfg(not(any(unix, windows)))]
    {
        false
    }
}

/// The note on the host's compiler, as a line of its own, where it applies.
fn host_note(plan: &Plan) -> String {
    match plan.tools.host_note(plan.host) {
        Some(note) => format!("\n{note}"),
        None => String::new(),
    }
}

fn log_path(plan: &Plan, unit: &Unit, stream: &str) -> PathBuf {
    plan.obj_dir.join(format!("{}.{stream}", unit.object))
}

/// What a compiler printed, stderr then stdout, trimmed.
fn compiler_output(plan: &Plan, unit: &Unit) -> String {
    let read = |stream| {
        let bytes = fs::read(log_path(plan, unit, stream)).unwrap_or_default();
        String::from_utf8_lossy(&bytes).trim_end().to_owned()
    };
    let (stderr, stdout) = (read("stderr"), read("stdout"));
    match (stderr.is_empty(), stdout.is_empty()) {
        (_, true) => stderr,
        (true, false) => stdout,
        (false, false) => format!("{stderr}\n{stdout}"),
    }
}

/// Archives the units' objects into `library`.
pub fn archive(plan: &Plan, library: &Path) -> Result<(), String> {
    // `ar crs` adds to an existing archive; start afresh so removed sources go.
    let _ = fs::remove_file(library);
    let tools = plan.tools;
    let mut objects = Vec::new();
    for unit in plan.units {
        objects.push(unit.object.clone());
    }
    let output = Command::new(&tools.ar.program)
        .args(tools.archive_args(&library.to_string_lossy(), &objects))
        .current_dir(plan.obj_dir)
        .output();
    match output {
        Ok(output) if output.status.success() => Ok(()),
        Ok(output) => {
            let stderr = String::from_utf8_lossy(&output.stderr);
            let stdout = String::from_utf8_lossy(&output.stdout);
            Err(format!(
                "`{}` failed to archive the core ({}):\n{}\n{}",
                tools.ar.program,
                output.status,
                stderr.trim_end(),
                stdout.trim_end()
            )
            .trim_end()
            .to_owned())
        }
        Err(error) => Err(format!(
            "cannot run the archiver `{}` ({}): {error}. Set AR (or AR_<target>, HOST_AR)",
            tools.ar.program,
            tools.ar.origin()
        )),
    }
}
