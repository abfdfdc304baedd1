//! Compile-fail cases: every `ui/<category>/<case>.rs` must fail to compile,
//! and the compiler's stderr, normalised, must equal `<case>.stderr`.
//!
//! Each case is compiled by the real `rustc` (`$RUSTC`, else `rustc`) as a
//! library with `--extern brevane`, using the rlib that cargo built for this
//! test. `BREVANE_BLESS=1` writes the expected files instead of comparing;
//! read the diff before committing it. Cases run in parallel.
//!
//! A case is a library, so its items should be `pub` (or used): a dead-code
//! warning would otherwise join the expected output.
//!
//! Cases too large to read as files (`GENERATED`) are written by this test
//! into a scratch ui dir and compared with the `.stderr` checked in under
//! `ui/`.

use std::env;
use std::ffi::OsString;
use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

/// How rustc is invoked on a case.
struct Toolchain {
    rustc: OsString,
    brevane_rlib: PathBuf,
    deps_dir: PathBuf,
}

impl Toolchain {
    fn find() -> Toolchain {
        let exe = env::current_exe().expect("the test binary's path");
        let deps_dir = exe.parent().expect("target/<profile>/deps").to_path_buf();
        let brevane_rlib = brevane_tests::newest_rlib(&deps_dir, "libbrevane-")
            .unwrap_or_else(|| panic!("no libbrevane-*.rlib in {}", deps_dir.display()));
        let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
        Toolchain {
            rustc,
            brevane_rlib,
            deps_dir,
        }
    }
}

/// A case: `<ui dir>/<category>/<stem>.rs` and its expected stderr (beside
/// it, or under `ui/` for a generated case).
struct Case {
    ui_dir: PathBuf,
    source: PathBuf,
    expected: PathBuf,
}

impl Case {
    fn name(&self) -> String {
        let relative = self
            .source
            .strip_prefix(&self.ui_dir)
            .unwrap_or(&self.source);
        relative
            .with_extension("")
            .to_string_lossy()
            .replace('\\', "/")
    }
}

/// Writes the source of a generated case.
type Generator = fn() -> String;

/// Generated cases: their name under `ui/` (without extension) and source.
const GENERATED: &[(&str, Generator)] = &[("limits/too_deep", too_deep_source)];

/// A tuple struct whose field type nests 299 tuples: past the 256 levels the
/// derive accepts, so the error names the first group beyond the limit (the
/// 256th tuple, on line 260, with the struct's own parentheses the 257th).
fn too_deep_source() -> String {
    let depth = 299;
    let mut text = String::from(
        "// Groups nested deeper than the derive accepts (struct parentheses, then\n\
         // tuple types): one error at the first group beyond the limit.\n\
         #[derive(brevane::Error)]\n\
         pub struct Deep(\n",
    );
    text.push_str(&"(\n".repeat(depth));
    text.push_str("u8,\n");
    text.push_str(&"),\n".repeat(depth));
    text.push_str(");\n");
    text
}

/// Writes the generated cases under `scratch` (their ui dir), expecting the
/// stderr checked in under `ui_dir`.
fn generated_cases(ui_dir: &Path, scratch: &Path) -> Vec<Case> {
    GENERATED
        .iter()
        .map(|(name, source)| {
            let path = scratch.join(format!("{name}.rs"));
            fs::create_dir_all(path.parent().expect("a category")).expect("a generated category");
            fs::write(&path, source()).expect("a generated case");
            Case {
                ui_dir: scratch.to_path_buf(),
                source: path,
                expected: ui_dir.join(format!("{name}.stderr")),
            }
        })
        .collect()
}

fn is_generated(ui_dir: &Path, stderr: &Path) -> bool {
    GENERATED
        .iter()
        .any(|(name, _)| ui_dir.join(format!("{name}.stderr")) == stderr)
}

#[derive(Debug)]
enum Outcome {
    Pass,
    Blessed,
    Compiled { stderr: String },
    Crashed { status: String, stderr: String },
    Missing { actual: String },
    Mismatch { expected: String, actual: String },
}

fn run_case(toolchain: &Toolchain, case: &Case, out_root: &Path, bless: bool) -> Outcome {
    let stem = case
        .source
        .file_stem()
        .expect("a case file")
        .to_string_lossy();
    let crate_name: String = stem
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    let out_dir = out_root.join(case.name());
    fs::create_dir_all(&out_dir).expect("a directory for the case's output");
    let mut extern_arg = OsString::from("brevane=");
    extern_arg.push(&toolchain.brevane_rlib);
    let mut deps_arg = OsString::from("dependency=");
    deps_arg.push(&toolchain.deps_dir);
    let output = Command::new(&toolchain.rustc)
        .arg(&case.source)
        .args([
            "--edition=2021",
            "--crate-type=lib",
            "--error-format=human",
            "--color=never",
        ])
        .args(["--emit=metadata", "--crate-name", &crate_name, "--out-dir"])
        .arg(&out_dir)
        .arg("--extern")
        .arg(extern_arg)
        .arg("-L")
        .arg(deps_arg)
        // Where the derive offers `provide` (the `backtrace` feature, under
        // `RUSTC_BOOTSTRAP=1`), a case may enable generic member access with
        // `#![cfg_attr(brevane_provide, feature(...))]`, as users do.
        .args(cfg!(feature = "backtrace").then_some("--cfg=brevane_provide"))
        .env_remove("RUST_BACKTRACE")
        .output()
        .unwrap_or_else(|error| panic!("cannot run {:?}: {error}", toolchain.rustc));
    let actual = normalize(&String::from_utf8_lossy(&output.stderr), &case.ui_dir);
    match output.status.code() {
        Some(0) => return Outcome::Compiled { stderr: actual },
        Some(1) => {}
        _ => {
            return Outcome::Crashed {
                status: output.status.to_string(),
                stderr: actual,
            }
        }
    }
    let expected_path = &case.expected;
    let expected = fs::read_to_string(expected_path).ok();
    if expected.as_deref() == Some(actual.as_str()) {
        return Outcome::Pass;
    }
    if bless {
        fs::write(expected_path, &actual).expect("write the expected stderr");
        return Outcome::Blessed;
    }
    match expected {
        None => Outcome::Missing { actual },
        Some(expected) => Outcome::Mismatch { expected, actual },
    }
}

/// Makes the compiler's output independent of where the checkout, the
/// toolchain and its sources live.
fn normalize(stderr: &str, ui_dir: &Path) -> String {
    let workspace = ui_dir.parent().and_then(Path::parent).unwrap_or(ui_dir);
    let mut text = stderr.replace("\r\n", "\n");
    for (dir, name) in [(ui_dir, "$DIR"), (workspace, "$WORKSPACE")] {
        let dir = dir.to_string_lossy();
        text = text.replace(dir.as_ref(), name);
        text = text.replace(&dir.replace('\\', "/"), name);
    }
    let lines: Vec<String> = text
        .lines()
        .map(|line| normalize_line(line.trim_end()))
        .collect();
    let mut out = lines.join("\n");
    out.truncate(out.trim_end().len());
    out.push('\n');
    out
}

/// Standard-library locations (which move between toolchains) become
/// `$RUST/…:LL:COL`; paths after `$DIR` or `$WORKSPACE` use `/`.
fn normalize_line(line: &str) -> String {
    const STD_ROOTS: [&str; 2] = ["/lib/rustlib/src/rust/library/", "/library/"];
    if let Some(arrow) = line.find("--> ") {
        let path = &line[arrow + 4..];
        if let Some(root) = STD_ROOTS
            .iter()
            .find_map(|root| path.find(root).map(|at| at + root.len()))
        {
            if path.starts_with('/') || path.as_bytes().get(1) == Some(&b':') {
                let file = path[root..].split(':').next().unwrap_or("");
                return format!(
                    "{}$RUST/{}:LL:COL",
                    &line[..arrow + 4],
                    file.replace('\\', "/")
                );
            }
        }
    }
    let mut out = String::with_capacity(line.len());
    let mut rest = line;
    while let Some(at) = ["$DIR", "$WORKSPACE"]
        .iter()
        .filter_map(|name| rest.find(name))
        .min()
    {
        out.push_str(&rest[..at]);
        let end = rest[at..]
            .find(|c: char| c.is_whitespace() || c == ':')
            .map_or(rest.len(), |n| at + n);
        out.push_str(&rest[at..end].replace('\\', "/"));
        rest = &rest[end..];
    }
    out.push_str(rest);
    out
}

/// What to print for a case that did not pass, or `None`.
fn failure_report(name: &str, outcome: &Outcome) -> Option<String> {
    let report = match outcome {
        Outcome::Pass | Outcome::Blessed => return None,
        Outcome::Compiled { stderr } => {
            format!("{name}: expected a compile failure, but it compiled\n{stderr}")
        }
        Outcome::Crashed { status, stderr } => format!("{name}: rustc did not exit normally ({status})\n{stderr}"),
        Outcome::Missing { actual } => format!(
            "{name}: no {name}.stderr; check this output and run with BREVANE_BLESS=1 to record it\n{actual}"
        ),
        Outcome::Mismatch { expected, actual } => {
            format!("{name}: stderr differs (-expected +actual)\n{}", diff(expected, actual))
        }
    };
    Some(report)
}

/// A line diff (longest common subsequence), small cases only.
fn diff(expected: &str, actual: &str) -> String {
    let old: Vec<&str> = expected.lines().collect();
    let new: Vec<&str> = actual.lines().collect();
    let mut common = vec![vec![0usize; new.len() + 1]; old.len() + 1];
    for i in (0..old.len()).rev() {
        for j in (0..new.len()).rev() {
            common[i][j] = if old[i] == new[j] {
                common[i + 1][j + 1] + 1
            } else {
                common[i + 1][j].max(common[i][j + 1])
            };
        }
    }
    let (mut i, mut j, mut out) = (0, 0, String::new());
    while i < old.len() || j < new.len() {
        if i < old.len() && j < new.len() && old[i] == new[j] {
            let _ = writeln!(out, " {}", old[i]);
            (i, j) = (i + 1, j + 1);
        } else if j < new.len() && (i == old.len() || common[i][j + 1] >= common[i + 1][j]) {
            let _ = writeln!(out, "+{}", new[j]);
            j += 1;
        } else {
            let _ = writeln!(out, "-{}", old[i]);
            i += 1;
        }
    }
    out
}

/// `<ui dir>/<category>/<case>.rs`, sorted; a `.stderr` without its `.rs` is
/// returned as an orphan.
fn collect_cases(ui_dir: &Path) -> (Vec<Case>, Vec<PathBuf>) {
    let (mut cases, mut orphans) = (Vec::new(), Vec::new());
    let mut categories: Vec<PathBuf> = fs::read_dir(ui_dir)
        .unwrap_or_else(|error| panic!("cannot read {}: {error}", ui_dir.display()))
        .filter_map(|entry| Some(entry.ok()?.path()))
        .filter(|path| path.is_dir())
        .collect();
    categories.sort();
    for category in categories {
        let mut files: Vec<PathBuf> = fs::read_dir(&category)
            .expect("a category")
            .filter_map(|e| Some(e.ok()?.path()))
            .collect();
        files.sort();
        for file in files {
            match file.extension().and_then(|e| e.to_str()) {
                Some("rs") => cases.push(Case {
                    ui_dir: ui_dir.to_path_buf(),
                    expected: file.with_extension("stderr"),
                    source: file,
                }),
                Some("stderr")
                    if !file.with_extension("rs").exists() && !is_generated(ui_dir, &file) =>
                {
                    orphans.push(file)
                }
                _ => {}
            }
        }
    }
    (cases, orphans)
}

/// Runs the cases on up to `available_parallelism` threads, in any order;
/// the outcomes come back in case order.
fn run_all(toolchain: &Toolchain, cases: &[Case], out_root: &Path, bless: bool) -> Vec<Outcome> {
    let workers = thread::available_parallelism()
        .map_or(1, |n| n.get())
        .clamp(1, cases.len().max(1));
    let next = AtomicUsize::new(0);
    let outcomes = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                let Some(case) = cases.get(index) else { break };
                let outcome = run_case(toolchain, case, out_root, bless);
                outcomes.lock().expect("outcomes").push((index, outcome));
            });
        }
    });
    let mut outcomes = outcomes.into_inner().expect("outcomes");
    outcomes.sort_by_key(|(index, _)| *index);
    outcomes.into_iter().map(|(_, outcome)| outcome).collect()
}

fn bless_requested() -> bool {
    env::var_os("BREVANE_BLESS").is_some_and(|value| !value.is_empty() && value != "0")
}

#[test]
fn ui() {
    let ui_dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("ui");
    let (mut cases, orphans) = collect_cases(&ui_dir);
    assert!(!cases.is_empty(), "no cases under {}", ui_dir.display());
    let scratch = Path::new(env!("CARGO_TARGET_TMPDIR")).join("generated-ui");
    cases.extend(generated_cases(&ui_dir, &scratch));
    let toolchain = Toolchain::find();
    let bless = bless_requested();
    let outcomes = run_all(
        &toolchain,
        &cases,
        &Path::new(env!("CARGO_TARGET_TMPDIR")).join("ui"),
        bless,
    );

    let mut failures: Vec<String> = orphans
        .iter()
        .map(|o| format!("{}: no case for it", o.display()))
        .collect();
    for (case, outcome) in cases.iter().zip(&outcomes) {
        if let Outcome::Blessed = outcome {
            eprintln!("blessed {}", case.name());
        }
        failures.extend(failure_report(&case.name(), outcome));
    }
    let passed = outcomes
        .iter()
        .filter(|o| matches!(o, Outcome::Pass | Outcome::Blessed))
        .count();
    eprintln!("ui: {passed} of {} cases as expected", cases.len());
    if !failures.is_empty() {
        panic!(
            "{} of {} ui cases failed:\n\n{}",
            failures.len(),
            cases.len(),
            failures.join("\n")
        );
    }
}

/// The harness run on cases written to a scratch ui dir, never blessed.
fn canary(name: &str, files: &[(&str, &str)]) -> (Vec<Case>, Vec<Outcome>) {
    let root = Path::new(env!("CARGO_TARGET_TMPDIR"))
        .join("canary")
        .join(name);
    let ui_dir = root.join("ui");
    let _ = fs::remove_dir_all(&root);
    for (path, text) in files {
        let path = ui_dir.join(path);
        fs::create_dir_all(path.parent().expect("a category")).expect("a canary category");
        fs::write(path, text).expect("a canary file");
    }
    let (cases, _) = collect_cases(&ui_dir);
    let outcomes = run_all(&Toolchain::find(), &cases, &root.join("out"), false);
    (cases, outcomes)
}

#[test]
fn canary_a_wrong_expected_stderr_is_reported_as_a_mismatch() {
    let (cases, outcomes) = canary(
        "mismatch",
        &[
            (
                "types/wrong.rs",
                "pub fn f() -> u32 {\n    \"not a number\"\n}\n",
            ),
            ("types/wrong.stderr", "error: not what rustc says\n"),
        ],
    );
    let report = failure_report(&cases[0].name(), &outcomes[0]).expect("a mismatch is a failure");
    assert!(
        matches!(outcomes[0], Outcome::Mismatch { .. }),
        "{outcomes:?}"
    );
    assert!(
        report.starts_with("types/wrong: stderr differs"),
        "{report}"
    );
    assert!(
        report.contains("\n-error: not what rustc says\n"),
        "{report}"
    );
    assert!(
        report.contains("\n+error[E0308]: mismatched types\n"),
        "{report}"
    );
    assert!(
        report.contains("\n+ --> $DIR/types/wrong.rs:2:5\n"),
        "{report}"
    );
}

#[test]
fn canary_a_program_that_compiles_is_reported() {
    let (cases, outcomes) = canary(
        "compiles",
        &[("fine/compiles.rs", "pub fn f() -> u32 {\n    1\n}\n")],
    );
    let report = failure_report(&cases[0].name(), &outcomes[0]).expect("compiling is a failure");
    assert_eq!(
        report,
        "fine/compiles: expected a compile failure, but it compiled\n\n"
    );
}

#[test]
fn canary_a_missing_expected_stderr_is_reported_with_the_output() {
    let source = "pub fn f() -> u32 {\n    brevane::missing()\n}\n";
    let (cases, outcomes) = canary("missing", &[("paths/missing.rs", source)]);
    let Outcome::Missing { actual } = &outcomes[0] else {
        panic!("{outcomes:?}")
    };
    // The case links against brevane, and its paths are normalised.
    assert!(
        actual.contains("cannot find function `missing` in crate `brevane`"),
        "{actual}"
    );
    assert!(
        actual.contains(" --> $DIR/paths/missing.rs:2:14\n"),
        "{actual}"
    );
    assert!(!actual.contains(env!("CARGO_TARGET_TMPDIR")), "{actual}");
    let report =
        failure_report(&cases[0].name(), &outcomes[0]).expect("a missing file is a failure");
    assert!(
        report.starts_with("paths/missing: no paths/missing.stderr"),
        "{report}"
    );
}

#[test]
fn normalize_hides_locations_that_move() {
    let ui_dir = Path::new("/work/x/tests/ui");
    let stderr = "error: bad  \n --> /work/x/tests/ui/a/b.rs:1:2\n  --> /rustc/0123abcd/library/core/src/fmt/mod.rs:981:1\n   \
                  ::: /work/x/brevane/src/lib.rs:3:4\n\n\n";
    let expected = "error: bad\n --> $DIR/a/b.rs:1:2\n  --> $RUST/core/src/fmt/mod.rs:LL:COL\n   \
                    ::: $WORKSPACE/brevane/src/lib.rs:3:4\n";
    assert_eq!(normalize(stderr, ui_dir), expected);
}

#[test]
fn diff_marks_removed_and_added_lines() {
    assert_eq!(diff("a\nb\nc\n", "a\nx\nc\nd\n"), " a\n+x\n-b\n c\n+d\n");
}
