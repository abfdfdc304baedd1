//! The build script's pure parts (toolchain commands, flag file, jobserver
//! flags, unity plan, the job pool against a real jobserver), and the script
//! itself, compiled and run as cargo runs it, with compilers that are
//! missing, fail or crash, and with MinGW-w64 building the real core.

// The script's modules, of which these tests use the pure parts; the rest
// runs in the tests of the script as a whole.
#![allow(dead_code)]

#[path = "../build/flags.rs"]
mod flags;
#[path = "../build/jobs.rs"]
mod jobs;
#[path = "../build/toolchain.rs"]
mod toolchain;
#[path = "../build/unity.rs"]
mod unity;

use std::collections::HashMap;
use std::path::Path;
use std::process::Command;

use flags::CoreFlags;
use toolchain::{BuildEnv, Style, Toolchain};

const LINUX: &str = "x86_64-unknown-linux-gnu";

fn core_flags() -> CoreFlags {
    CoreFlags::parse(include_str!("../cpp/flags.txt")).expect("cpp/flags.txt parses")
}

fn toolchain_for(target: &str, host: &str, vars: &[(&str, &str)], werror: bool) -> Toolchain {
    let vars: HashMap<String, String> = vars
        .iter()
        .map(|(k, v)| (k.to_string(), v.to_string()))
        .collect();
    let var = |name: &str| vars.get(name).cloned();
    let env = BuildEnv {
        target,
        host,
        var: &var,
    };
    toolchain::toolchain(&env, &core_flags(), werror)
}

fn on(target: &str, vars: &[(&str, &str)]) -> Toolchain {
    toolchain_for(target, target, vars, false)
}

#[test]
fn compiler_choice_follows_the_usual_precedence() {
    let all = [
        ("CXX_x86_64-unknown-linux-gnu", "dashed++"),
        ("CXX_x86_64_unknown_linux_gnu", "underscored++"),
        ("HOST_CXX", "host++"),
        ("CXX", "plain++"),
    ];
    // Each row removes the winner of the row before.
    let cases: &[(usize, &str, Option<&str>)] = &[
        (0, "dashed++", Some("CXX_x86_64-unknown-linux-gnu")),
        (1, "underscored++", Some("CXX_x86_64_unknown_linux_gnu")),
        (2, "host++", Some("HOST_CXX")),
        (3, "plain++", Some("CXX")),
        (4, "c++", None),
    ];
    for &(skip, program, from) in cases {
        let tools = on(LINUX, &all[skip..]);
        assert_eq!(
            tools.cxx.program, program,
            "without the first {skip} variables"
        );
        assert_eq!(tools.cxx.from.as_deref(), from);
    }
    // A blank variable is not a choice.
    assert_eq!(
        on(LINUX, &[("CXX", "  "), ("HOST_CXX", "")]).cxx.program,
        "c++"
    );
    // Cross builds read TARGET_CXX, not HOST_CXX.
    let cross = toolchain_for(
        "aarch64-unknown-linux-gnu",
        LINUX,
        &[("HOST_CXX", "h++"), ("TARGET_CXX", "t++")],
        false,
    );
    assert_eq!(cross.cxx.program, "t++");
}

#[test]
fn cxxflags_ar_and_stdlib_follow_the_same_precedence() {
    let tools = on(
        LINUX,
        &[
            ("CXXFLAGS_x86_64_unknown_linux_gnu", "-O3 -march=native"),
            ("CXXFLAGS", "-ignored"),
            ("HOST_AR", "llvm-ar"),
            ("AR", "ignored-ar"),
            ("CXXSTDLIB_x86_64-unknown-linux-gnu", "c++"),
        ],
    );
    // The user's flags come last so that they win over the fixed ones.
    assert_eq!(
        tools.flags[tools.flags.len() - 2..],
        ["-O3", "-march=native"]
    );
    assert!(!tools.flags.contains(&"-ignored".to_owned()));
    assert_eq!(tools.ar.program, "llvm-ar");
    assert_eq!(tools.stdlib.as_deref(), Some("c++"));
    // An empty CXXSTDLIB links no C++ runtime at all.
    assert_eq!(on(LINUX, &[("CXXSTDLIB", "")]).stdlib, None);
}

#[test]
fn compiler_variable_may_carry_a_launcher_and_arguments() {
    let tools = on(LINUX, &[("CXX", "ccache g++ -m64")]);
    assert_eq!(tools.cxx.program, "ccache");
    assert_eq!(tools.style, Style::Gnu);
    let args = tools.compile_args(&["inc".to_owned()], "a.cpp", "a.o");
    assert_eq!(args[..3], ["g++", "-m64", "-std=c++17"]);
    // A launcher in front of cl still means cl's flags.
    assert_eq!(
        on("x86_64-pc-windows-msvc", &[("CXX", "sccache cl.exe")]).style,
        Style::Msvc
    );
}

#[test]
fn commands_for_each_toolchain_family() {
    struct Case {
        target: &'static str,
        vars: &'static [(&'static str, &'static str)],
        compile: &'static [&'static str],
        archive: &'static [&'static str],
        stdlib: Option<&'static str>,
    }
    let cases = [
        Case {
            target: LINUX,
            vars: &[],
            compile: &[
                "c++",
                "-std=c++17",
                "-Og",
                "-g0",
                "-fPIC",
                "-Wall",
                "-Wextra",
                "-Isrc",
                "-c",
                "a.cpp",
                "-o",
                "a.o",
            ],
            archive: &["ar", "crs", "libbrevane_core.a", "a.o"],
            stdlib: Some("stdc++"),
        },
        Case {
            target: LINUX,
            vars: &[
                ("CXX", "clang++"),
                ("CXXFLAGS", "-stdlib=libc++"),
                ("CXXSTDLIB", "c++"),
            ],
            compile: &[
                "clang++",
                "-std=c++17",
                "-Og",
                "-g0",
                "-fPIC",
                "-Wall",
                "-Wextra",
                "-stdlib=libc++",
                "-Isrc",
                "-c",
                "a.cpp",
                "-o",
                "a.o",
            ],
            archive: &["ar", "crs", "libbrevane_core.a", "a.o"],
            stdlib: Some("c++"),
        },
        Case {
            target: "aarch64-apple-darwin",
            vars: &[],
            compile: &[
                "c++",
                "-std=c++17",
                "-Og",
                "-g0",
                "-fPIC",
                "-Wall",
                "-Wextra",
                "-Isrc",
                "-c",
                "a.cpp",
                "-o",
                "a.o",
            ],
            archive: &["ar", "crs", "libbrevane_core.a", "a.o"],
            stdlib: Some("c++"),
        },
        Case {
            target: "x86_64-unknown-freebsd",
            vars: &[],
            compile: &[
                "c++",
                "-std=c++17",
                "-Og",
                "-g0",
                "-fPIC",
                "-Wall",
                "-Wextra",
                "-Isrc",
                "-c",
                "a.cpp",
                "-o",
                "a.o",
            ],
            archive: &["ar", "crs", "libbrevane_core.a", "a.o"],
            stdlib: Some("c++"),
        },
        Case {
            // MinGW: gcc's flags, no -fPIC (all code is position independent there).
            target: "x86_64-pc-windows-gnu",
            vars: &[],
            compile: &[
                "g++",
                "-std=c++17",
                "-Og",
                "-g0",
                "-Wall",
                "-Wextra",
                "-Isrc",
                "-c",
                "a.cpp",
                "-o",
                "a.o",
            ],
            archive: &["ar", "crs", "libbrevane_core.a", "a.o"],
            stdlib: Some("stdc++"),
        },
        Case {
            target: "x86_64-pc-windows-msvc",
            vars: &[],
            compile: &[
                "cl.exe",
                "/nologo",
                "/std:c++17",
                "/EHsc",
                "/MD",
                "/O2",
                "/W3",
                "/Isrc",
                "/c",
                "a.cpp",
                "/Foa.o",
            ],
            archive: &["lib.exe", "/nologo", "/OUT:brevane_core.lib", "a.o"],
            stdlib: None,
        },
        Case {
            target: "x86_64-pc-windows-msvc",
            vars: &[("CXX", "C:\\LLVM\\bin\\clang-cl.exe"), ("AR", "llvm-lib")],
            compile: &[
                "C:\\LLVM\\bin\\clang-cl.exe",
                "/nologo",
                "/std:c++17",
                "/EHsc",
                "/MD",
                "/O2",
                "/W3",
                "/Isrc",
                "/c",
                "a.cpp",
                "/Foa.o",
            ],
            archive: &["llvm-lib", "/nologo", "/OUT:brevane_core.lib", "a.o"],
            stdlib: None,
        },
    ];
    for case in &cases {
        let tools = on(case.target, case.vars);
        let mut compile = vec![tools.cxx.program.clone()];
        compile.extend(tools.compile_args(&["src".to_owned()], "a.cpp", "a.o"));
        assert_eq!(compile, case.compile, "{} {:?}", case.target, case.vars);
        let mut archive = vec![tools.ar.program.clone()];
        archive.extend(tools.archive_args(&tools.library_file, &["a.o".to_owned()]));
        assert_eq!(archive, case.archive, "{} {:?}", case.target, case.vars);
        assert_eq!(tools.stdlib.as_deref(), case.stdlib, "{}", case.target);
        let object = if tools.style == Style::Msvc {
            "obj"
        } else {
            "o"
        };
        assert_eq!(tools.object_extension, object, "{}", case.target);
    }
}

#[test]
fn the_cxx_runtime_is_linked_statically_only_where_the_platform_chooses_it() {
    type Vars = &'static [(&'static str, &'static str)];
    let cases: &[(&str, Vars, bool)] = &[
        (LINUX, &[], true),
        ("aarch64-unknown-linux-gnu", &[("CXX", "clang++")], true),
        // A runtime the user names is linked the way the user's other C++ is.
        (LINUX, &[("CXXSTDLIB", "stdc++")], false),
        (LINUX, &[("CXXSTDLIB", "c++")], false),
        (LINUX, &[("CXX", "clang-cl")], false),
        ("x86_64-pc-windows-gnu", &[], false),
        ("aarch64-apple-darwin", &[], false),
        ("x86_64-unknown-freebsd", &[], false),
    ];
    for (target, vars, expected) in cases {
        let tools = on(target, vars);
        assert_eq!(tools.static_stdlib, *expected, "{target} {vars:?}");
    }
}

#[test]
fn warnings_are_errors_only_when_asked() {
    assert!(toolchain_for(LINUX, LINUX, &[], true)
        .flags
        .contains(&"-Werror".to_owned()));
    assert!(!on(LINUX, &[]).flags.contains(&"-Werror".to_owned()));
    assert!(toolchain_for(
        "x86_64-pc-windows-msvc",
        "x86_64-pc-windows-msvc",
        &[],
        true
    )
    .flags
    .contains(&"/WX".to_owned()));
}

#[test]
fn every_variable_read_is_watched() {
    let var = |_: &str| None;
    let env = BuildEnv {
        target: LINUX,
        host: LINUX,
        var: &var,
    };
    let watched = toolchain::watched_vars(&env);
    for base in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        for name in [
            format!("{base}_{LINUX}"),
            format!("{base}_x86_64_unknown_linux_gnu"),
            format!("HOST_{base}"),
            base.to_owned(),
        ] {
            assert!(watched.contains(&name), "{name} not watched");
        }
    }
}

#[test]
fn flag_file_errors_name_the_line() {
    let error = |text: &str| match CoreFlags::parse(text) {
        Ok(_) => panic!("{text:?} should not parse"),
        Err(message) => message,
    };
    assert!(error("standard: c++17\noptimize: 1\nwhat: x").contains("what"));
    assert!(error("standard c++17").contains("standard c++17"));
    assert!(error("# only a comment\nwarnings: -Wall").contains("required"));
}

#[test]
fn jobserver_flags_in_every_form() {
    use jobs::Auth;
    let cases: &[(&str, Option<Auth>)] = &[
        (
            "-j --jobserver-fds=6,7 --jobserver-auth=6,7",
            Some(Auth::Fds(6, 7)),
        ),
        (
            "-j2 --jobserver-auth=fifo:/tmp/GMfifo1",
            Some(Auth::Fifo("/tmp/GMfifo1".into())),
        ),
        ("--jobserver-fds=3,4 -j", Some(Auth::Fds(3, 4))),
        // The last one wins, as in make.
        (
            "--jobserver-auth=3,4 --jobserver-auth=fifo:/x",
            Some(Auth::Fifo("/x".into())),
        ),
        ("-j4", None),
        ("", None),
        ("--jobserver-auth=garbage", None),
        ("--jobserver-auth=3,", None),
        ("--jobserver-auth=-1,4", None),
        ("--jobserver-auth=3,4x", None),
    ];
    for (flags, expected) in cases {
        assert_eq!(&jobs::parse_makeflags(flags), expected, "{flags:?}");
    }
    // Descriptors and NUM_JOBS: plain decimal digits, nothing else.
    let counts: &[(&str, Option<usize>)] = &[
        ("0", Some(0)),
        ("16", Some(16)),
        ("007", Some(7)),
        ("", None),
        ("+4", None),
        (" 4", None),
        ("4.0", None),
        ("99999999999999999999999", None),
    ];
    for &(text, expected) in counts {
        assert_eq!(jobs::parse_count(text), expected, "{text:?}");
    }
}

#[test]
fn unity_plan_balances_and_keeps_every_file_once() {
    let cases: &[(&[usize], usize, usize)] = &[
        (&[10, 10, 10, 10], 2, 2),
        (&[100, 1, 1, 1, 1, 1], 2, 2),
        (&[5, 4, 3, 2, 1], 8, 5),
        (&[7, 7, 7], 1, 1),
        (&[], 3, 0),
    ];
    for &(sizes, chunks, expected_groups) in cases {
        let plan = unity::plan(sizes, chunks);
        assert_eq!(plan.len(), expected_groups, "{sizes:?} into {chunks}");
        let mut seen: Vec<usize> = plan.iter().flatten().copied().collect();
        seen.sort_unstable();
        assert_eq!(seen, (0..sizes.len()).collect::<Vec<_>>());
        for group in &plan {
            assert!(
                group.windows(2).all(|w| w[0] < w[1]),
                "files keep their order: {group:?}"
            );
        }
    }
    // The big file goes alone; the small ones share the other chunk.
    assert_eq!(
        unity::plan(&[100, 1, 1, 1], 2),
        vec![vec![0], vec![1, 2, 3]]
    );
    assert_eq!(
        unity::chunk_source(&[Path::new("C:\\src\\a.cpp")]),
        "#include \"C:\\\\src\\\\a.cpp\"\n"
    );
}

/// A FIFO jobserver holding `tokens` tokens, as make 4.4 creates one.
#[cfg(target_os = "linux")]
fn fifo_jobserver(name: &str, tokens: usize) -> (tempdir::Dir, std::fs::File) {
    use std::io::Write;
    let dir = tempdir::Dir::new(name);
    let path = dir.path().join("fifo");
    assert!(Command::new("mkfifo")
        .arg(&path)
        .status()
        .expect("mkfifo runs")
        .success());
    // Read and write, so that opening does not wait for a peer.
    let mut fifo = std::fs::OpenOptions::new()
        .read(true)
        .write(true)
        .open(&path)
        .expect("open fifo");
    fifo.write_all(&vec![b'+'; tokens]).expect("fill tokens");
    (dir, fifo)
}

#[cfg(target_os = "linux")]
fn tokens_left(dir: &tempdir::Dir) -> usize {
    use std::io::Read;
    use std::os::unix::fs::OpenOptionsExt;
    let mut reader = std::fs::OpenOptions::new()
        .read(true)
        .custom_flags(0o4000)
        .open(dir.path().join("fifo"))
        .expect("reopen fifo");
    let mut buffer = [0u8; 64];
    reader.read(&mut buffer).unwrap_or(0)
}

/// `count` jobs of `sh`, each logging its start and end around a sleep of
/// `seconds` into `log`; the job at `failing`, if any, exits with 1.
#[cfg(unix)]
fn sleepers(count: usize, seconds: &str, failing: Option<usize>, log: &Path) -> Vec<jobs::Job> {
    (0..count)
        .map(|index| {
            let status = if failing == Some(index) { 1 } else { 0 };
            let mut command = Command::new("sh");
            command.arg("-c").arg(format!(
                "echo \"$(date +%s%N) 1 {index}\" >> '{log}'; sleep {seconds}; \
                 echo \"$(date +%s%N) -1 {index}\" >> '{log}'; exit {status}",
                log = log.display()
            ));
            jobs::Job {
                command,
                required: true,
            }
        })
        .collect()
}

/// The most jobs of the log that ran at once, and the indices started.
#[cfg(unix)]
fn peak_and_started(log: &Path) -> (usize, Vec<usize>) {
    let text = std::fs::read_to_string(log).unwrap_or_default();
    let mut events: Vec<(u128, i32, usize)> = text
        .lines()
        .map(|line| {
            let mut words = line.split(' ');
            let mut next = || words.next().expect("a whole log line");
            (
                next().parse().unwrap(),
                next().parse().unwrap(),
                next().parse().unwrap(),
            )
        })
        .collect();
    // Ends before starts at the same instant: those did not overlap.
    events.sort();
    let (mut running, mut peak) = (0i32, 0i32);
    let mut started = Vec::new();
    for (_, change, index) in events {
        running += change;
        peak = peak.max(running);
        if change > 0 {
            started.push(index);
        }
    }
    started.sort_unstable();
    (peak as usize, started)
}

fn exited_ok(outcome: &jobs::Outcome) -> bool {
    matches!(outcome, jobs::Outcome::Exited(status) if status.success())
}

#[cfg(target_os = "linux")]
#[test]
fn pool_never_exceeds_the_tokens_and_returns_them() {
    for tokens in [0, 1, 3] {
        let (dir, _fifo) = fifo_jobserver("jobserver-peak", tokens);
        let path = dir.path().join("fifo").to_string_lossy().into_owned();
        let budget = jobs::Budget::open(&jobs::Auth::Fifo(path)).expect("a FIFO jobserver opens");
        let log = dir.path().join("log");
        let outcomes = jobs::run(sleepers(8, "0.1", None, &log), &budget);
        assert!(outcomes.iter().all(exited_ok), "{outcomes:?}");
        let (peak, started) = peak_and_started(&log);
        assert_eq!(started, (0..8).collect::<Vec<_>>(), "each job once");
        // The implicit token plus every jobserver token, and no more.
        assert_eq!(peak, tokens + 1, "with {tokens} tokens");
        drop(budget);
        assert_eq!(tokens_left(&dir), tokens, "every token is written back");
    }
}

/// Cargo's form: inherited pipe descriptors. `cat` joins the two pipes of
/// a child process into one, so tokens written to its stdin come back on
/// its stdout.
#[cfg(target_os = "linux")]
#[test]
fn pool_shares_an_inherited_pipe_jobserver() {
    use std::io::{Read, Write};
    use std::os::unix::io::AsRawFd;
    use std::process::Stdio;
    let mut cat = Command::new("cat")
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .spawn()
        .expect("cat runs");
    let mut write_end = cat.stdin.take().unwrap();
    let mut read_end = cat.stdout.take().unwrap();
    write_end.write_all(b"++").unwrap();
    let auth = jobs::parse_makeflags(&format!(
        "-j --jobserver-fds={0},{1} --jobserver-auth={0},{1}",
        read_end.as_raw_fd(),
        write_end.as_raw_fd()
    ))
    .expect("flags parse");
    let budget = jobs::Budget::open(&auth).expect("inherited pipes open");
    let dir = tempdir::Dir::new("jobserver-pipe");
    let log = dir.path().join("log");
    let outcomes = jobs::run(sleepers(9, "0.1", None, &log), &budget);
    assert!(outcomes.iter().all(exited_ok), "{outcomes:?}");
    assert_eq!(peak_and_started(&log).0, 3);
    drop(budget);
    drop(write_end);
    let mut left = Vec::new();
    read_end.read_to_end(&mut left).unwrap();
    assert_eq!(left, b"++", "both tokens are written back");
    cat.wait().unwrap();
}

#[cfg(target_os = "linux")]
#[test]
fn pool_stops_on_failure_and_still_returns_tokens() {
    let (dir, _fifo) = fifo_jobserver("jobserver-stop", 2);
    let path = dir.path().join("fifo").to_string_lossy().into_owned();
    let budget = jobs::Budget::open(&jobs::Auth::Fifo(path)).expect("opens");
    let log = dir.path().join("log");
    let mut work = sleepers(50, "0.05", Some(0), &log);
    // A job that may fail does not stop the others.
    work[1].required = false;
    let outcomes = jobs::run(work, &budget);
    let started = peak_and_started(&log).1;
    assert!(
        started.len() < 10,
        "work stops soon after a failure: {started:?}"
    );
    let skipped = outcomes
        .iter()
        .filter(|outcome| matches!(outcome, jobs::Outcome::Skipped))
        .count();
    assert_eq!(
        skipped + started.len(),
        50,
        "every started job is waited for"
    );
    assert!(!exited_ok(&outcomes[0]));
    drop(budget);
    assert_eq!(tokens_left(&dir), 2);
}

/// A job that cannot start is reported, and stops the pool when required.
#[cfg(unix)]
#[test]
fn pool_reports_a_job_that_cannot_start() {
    let missing = || jobs::Job {
        command: Command::new("/nonexistent/program"),
        required: true,
    };
    let outcomes = jobs::run(
        vec![missing(), missing(), missing()],
        &jobs::Budget::Processes(3),
    );
    assert!(
        matches!(outcomes[0], jobs::Outcome::Lost(_)),
        "{outcomes:?}"
    );
    assert!(
        matches!(outcomes[1], jobs::Outcome::Skipped),
        "{outcomes:?}"
    );
}

#[cfg(unix)]
#[test]
fn pool_without_jobserver_uses_the_process_count() {
    for limit in [1, 2, 4] {
        let dir = tempdir::Dir::new("jobs-processes");
        let log = dir.path().join("log");
        let outcomes = jobs::run(
            sleepers(6, "0.1", None, &log),
            &jobs::Budget::Processes(limit),
        );
        assert!(outcomes.iter().all(exited_ok), "{outcomes:?}");
        assert_eq!(peak_and_started(&log).0, limit, "at most {limit} at once");
    }
}

/// The build script, compiled once for all the tests that run it.
fn build_script() -> &'static Path {
    static SCRIPT: std::sync::OnceLock<std::path::PathBuf> = std::sync::OnceLock::new();
    SCRIPT.get_or_init(|| {
        let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("build-script");
        std::fs::create_dir_all(&dir).unwrap();
        let rustc = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
        let status = Command::new(rustc)
            .args([
                "--edition=2021",
                "--crate-type=bin",
                "--crate-name=build_script_build",
            ])
            .arg(Path::new(env!("CARGO_MANIFEST_DIR")).join("build.rs"))
            .arg("--out-dir")
            .arg(&dir)
            .status()
            .expect("rustc runs");
        assert!(status.success(), "the build script compiles");
        dir.join(format!(
            "build_script_build{}",
            std::env::consts::EXE_SUFFIX
        ))
    })
}

/// What a run of the build script printed.
struct Run {
    success: bool,
    stdout: String,
    stderr: String,
    out_dir: std::path::PathBuf,
}

/// Runs the build script as cargo does for `target` on this host, with two
/// jobs and no jobserver, the variables given and no other compiler
/// variable; `out_dir` is cleared first.
fn run_build_script(target: &str, vars: &[(&str, &str)], out_dir: &Path) -> Run {
    let _ = std::fs::remove_dir_all(out_dir);
    std::fs::create_dir_all(out_dir).unwrap();
    let mut command = Command::new(build_script());
    for (name, _) in std::env::vars() {
        let compiler_var = ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"].iter().any(|base| {
            name == *base
                || name.starts_with(&format!("{base}_"))
                || name.ends_with(&format!("_{base}"))
        });
        if compiler_var || name.starts_with("CARGO_") {
            command.env_remove(&name);
        }
    }
    command
        .env("CARGO_MANIFEST_DIR", env!("CARGO_MANIFEST_DIR"))
        .env("OUT_DIR", out_dir)
        .env("TARGET", target)
        .env("HOST", LINUX)
        .env("NUM_JOBS", "2")
        .envs(vars.iter().copied());
    let output = command.output().expect("the build script runs");
    Run {
        success: output.status.success(),
        stdout: String::from_utf8_lossy(&output.stdout).into_owned(),
        stderr: String::from_utf8_lossy(&output.stderr).into_owned(),
        out_dir: out_dir.to_owned(),
    }
}

/// A compiler script in `dir`: `body` is shell run with the compiler's
/// arguments, `$src` set to the source it was given.
#[cfg(unix)]
fn fake_compiler(dir: &Path, name: &str, body: &str) -> String {
    use std::os::unix::fs::PermissionsExt;
    let path = dir.join(name);
    let script =
        format!("#!/bin/sh\nfor a; do case \"$a\" in *.cpp) src=\"$a\";; esac; done\n{body}\n");
    std::fs::write(&path, script).unwrap();
    std::fs::set_permissions(&path, std::fs::Permissions::from_mode(0o755)).unwrap();
    path.to_string_lossy().into_owned()
}

/// Every way the core's compiler can fail, as the user reads it: one
/// message, first, naming what happened; nothing on stdout (cargo prints a
/// failed script's stdout first).
#[cfg(unix)]
#[test]
fn a_failing_compiler_is_one_message_that_says_what_happened() {
    let dir = tempdir::Dir::new("failing-cxx");
    let d = dir.path();
    let rejecting = fake_compiler(d, "rejecting-c++", "echo \"rejected $src\" >&2; exit 1");
    let silent = fake_compiler(d, "silent-c++", "exit 1");
    // Compiles the first chunk, and dies on the second as a compiler that
    // crashes does.
    let crashing = fake_compiler(
        d,
        "crashing-c++",
        "case \"$src\" in unity1.cpp) kill -SEGV $$;; esac; exec c++ \"$@\"",
    );
    let host_note = "note: the derive runs on the host (x86_64-unknown-linux-gnu), inside rustc";
    struct Case<'a> {
        name: &'a str,
        vars: Vec<(&'a str, &'a str)>,
        first_line: &'a str,
        contains: &'a [&'a str],
        lacks: &'a [&'a str],
    }
    let cases = [
        Case {
            name: "missing",
            vars: vec![("CXX", "/nonexistent/c++")],
            first_line: "error: brevane-impl: cannot run the C++ compiler `/nonexistent/c++` \
                         (from CXX) on unity chunk 0: ",
            contains: &[
                "Set CXX (or CXX_<target>, HOST_CXX) to a C++17 compiler",
                host_note,
            ],
            lacks: &[],
        },
        Case {
            name: "rejecting",
            vars: vec![("CXX", &rejecting)],
            first_line: "error: brevane-impl: the C++ core failed to compile (unity chunk ",
            contains: &[
                "exit status: 1",
                "rejected unity",
                host_note,
                "set HOST_CXX",
            ],
            lacks: &[],
        },
        Case {
            name: "rejecting, chosen by HOST_CXX",
            vars: vec![("HOST_CXX", &rejecting)],
            first_line: "error: brevane-impl: the C++ core failed to compile (unity chunk ",
            contains: &["rejected unity"],
            lacks: &[host_note],
        },
        Case {
            name: "rejecting, HOST_CXX blank",
            vars: vec![("CXX", &rejecting), ("HOST_CXX", "  ")],
            first_line: "error: brevane-impl: the C++ core failed to compile (unity chunk ",
            contains: &[host_note],
            lacks: &[],
        },
        Case {
            name: "silent",
            vars: vec![("CXX", &silent)],
            first_line: "error: brevane-impl: the C++ core failed to compile (unity chunk ",
            contains: &["exit status: 1):\n(no output)"],
            lacks: &[],
        },
        Case {
            name: "crashing",
            vars: vec![("CXX", &crashing)],
            first_line: "error: brevane-impl: the C++ compiler ",
            contains: &[
                "crashed (signal: 11 (SIGSEGV)",
                "on unity chunk 1 of the core",
            ],
            lacks: &["failed to compile", "warning"],
        },
    ];
    for case in &cases {
        let run = run_build_script(LINUX, &case.vars, &d.join("out"));
        let what = format!("{}:\n{}", case.name, run.stderr);
        assert!(!run.success, "{what}");
        assert_eq!(run.stdout, "", "{what}");
        assert!(run.stderr.starts_with(case.first_line), "{what}");
        assert_eq!(run.stderr.matches("error: ").count(), 1, "{what}");
        for text in case.contains {
            assert!(run.stderr.contains(text), "{what}\nlacks: {text}");
        }
        for text in case.lacks {
            assert!(!run.stderr.contains(text), "{what}\nshould not say: {text}");
        }
    }
}

/// The unity chunks and their commands are the same in every output
/// directory, so that a compiler cache hits in a new target directory.
#[cfg(unix)]
#[test]
fn chunks_and_compiler_commands_do_not_depend_on_the_output_directory() {
    let dir = tempdir::Dir::new("same-commands");
    let log = dir.path().join("commands");
    let logging = fake_compiler(
        dir.path(),
        "logging-c++",
        &format!("echo \"$*\" >> '{}'; exec c++ \"$@\"", log.display()),
    );
    let mut seen = Vec::new();
    for out in ["first", "second/deeper"] {
        let _ = std::fs::remove_file(&log);
        let run = run_build_script(LINUX, &[("CXX", &logging)], &dir.path().join(out));
        assert!(run.success, "{}", run.stderr);
        let mut commands: Vec<String> = std::fs::read_to_string(&log)
            .unwrap()
            .lines()
            .filter(|line| !line.starts_with("-print-file-name"))
            .map(String::from)
            .collect();
        commands.sort();
        let obj = run.out_dir.join("obj");
        let mut chunks = Vec::new();
        for entry in std::fs::read_dir(&obj).unwrap() {
            let path = entry.unwrap().path();
            if path.extension().is_some_and(|ext| ext == "cpp") {
                chunks.push((
                    path.file_name().unwrap().to_owned(),
                    std::fs::read(&path).unwrap(),
                ));
            }
        }
        chunks.sort();
        assert_eq!(chunks.len(), 2, "two jobs, two chunks");
        seen.push((commands, chunks));
    }
    assert_eq!(seen[0], seen[1]);
}

/// The MinGW-w64 path of the build script, with the real cross compiler:
/// it compiles and archives the core into a library of x86-64 COFF objects
/// that a Windows program links. Where Wine (`wine`, Debian's wine64) is there, that program (the
/// core's brevane-expand) runs and prints the checked-in expansion of the
/// worked examples. Skipped without MinGW-w64 unless BREVANE_REQUIRE_MINGW=1.
#[test]
fn the_mingw_path_builds_a_core_that_windows_programs_link() {
    let cxx = "x86_64-w64-mingw32-g++-posix";
    let ar = "x86_64-w64-mingw32-ar";
    let required = std::env::var("BREVANE_REQUIRE_MINGW").is_ok_and(|v| v == "1");
    if Command::new(cxx).arg("--version").output().is_err() {
        assert!(!required, "{cxx} is not installed");
        eprintln!("skipped: {cxx} is not installed");
        return;
    }
    let dir = tempdir::Dir::new("mingw");
    let run = run_build_script(
        "x86_64-pc-windows-gnu",
        &[("CXX", cxx), ("AR", ar), ("BREVANE_WERROR", "1")],
        &dir.path().join("out"),
    );
    assert!(run.success, "{}", run.stderr);
    assert!(run
        .stdout
        .contains("cargo:rustc-link-lib=static=brevane_core\n"));
    assert!(
        run.stdout.contains("cargo:rustc-link-lib=stdc++\n"),
        "{}",
        run.stdout
    );
    let library = run.out_dir.join("libbrevane_core.a");
    let listing = Command::new("x86_64-w64-mingw32-objdump")
        .arg("-f")
        .arg(&library)
        .output()
        .unwrap();
    let listing = String::from_utf8_lossy(&listing.stdout);
    assert_eq!(
        listing.matches("file format pe-x86-64").count(),
        2,
        "{listing}"
    );
    let nm = Command::new("x86_64-w64-mingw32-nm")
        .arg("-g")
        .arg(&library)
        .output()
        .unwrap();
    assert!(String::from_utf8_lossy(&nm.stdout).contains(" T brevane_derive_error_with_flags"));

    let cpp = Path::new(env!("CARGO_MANIFEST_DIR")).join("cpp");
    let exe = dir.path().join("brevane-expand.exe");
    let link = Command::new(cxx)
        .args(["-std=c++17", "-O1", "-static"])
        .arg(format!("-I{}", cpp.join("src").display()))
        .arg(format!("-I{}", cpp.join("include").display()))
        .arg(format!("-I{}", cpp.join("testing").display()))
        .arg(cpp.join("tools/brevane_expand.cpp"))
        .arg(cpp.join("testing/find_derives.cpp"))
        .arg(cpp.join("testing/wire_codec.cpp"))
        .arg(cpp.join("testing/lex/lexer.cpp"))
        .arg(cpp.join("testing/lex/literal_scanner.cpp"))
        .arg(&library)
        .arg("-o")
        .arg(&exe)
        .output()
        .unwrap();
    assert!(
        link.status.success(),
        "{}",
        String::from_utf8_lossy(&link.stderr)
    );
    if Command::new("wine").arg("--version").output().is_err() {
        assert!(!required, "wine is not installed");
        eprintln!("linked {}; not run: wine is not installed", exe.display());
        return;
    }
    let expand_dir = cpp.join("tests/expand");
    let output = Command::new("wine")
        .arg(&exe)
        .arg("worked_examples.rs")
        .current_dir(&expand_dir)
        .env("WINEDEBUG", "-all")
        // Kept between runs: a new prefix takes Wine seconds to set up.
        .env(
            "WINEPREFIX",
            Path::new(env!("CARGO_TARGET_TMPDIR")).join("wine"),
        )
        .output()
        .unwrap();
    // 1: some worked examples are compile errors, as they should be.
    assert!(
        matches!(output.status.code(), Some(0 | 1)),
        "{:?}: {}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
    let printed = String::from_utf8_lossy(&output.stdout).replace("\r\n", "\n");
    let expected = std::fs::read_to_string(expand_dir.join("worked_examples.expanded")).unwrap();
    assert_eq!(printed.trim_end(), expected.trim_end());
}

mod tempdir {
    use std::path::{Path, PathBuf};

    /// A fresh directory under the test target's temp dir, removed on drop.
    pub struct Dir(PathBuf);

    impl Dir {
        pub fn new(name: &str) -> Dir {
            let path = Path::new(env!("CARGO_TARGET_TMPDIR"))
                .join(format!("{name}-{}", std::process::id()));
            let _ = std::fs::remove_dir_all(&path);
            std::fs::create_dir_all(&path).expect("create temp dir");
            Dir(path)
        }

        pub fn path(&self) -> &Path {
            &self.0
        }
    }

    impl Drop for Dir {
        fn drop(&mut self) {
            let _ = std::fs::remove_dir_all(&self.0);
        }
    }
}

/// The probe's source, the raw string after `const PROBE: &str = `.
fn probe_source(script: &str) -> &str {
    let start = script
        .find("const PROBE: &str = r#\"")
        .expect("the script defines PROBE")
        + "const PROBE: &str = r#\"".len();
    let len = script[start..].find("\"#;").expect("PROBE ends");
    &script[start..start + len]
}

#[test]
fn runtime_and_derive_probe_the_same_way() {
    // The derive emits `provide` methods naming the runtime's forwarding
    // trait exactly when its probe passes, and the runtime defines that trait
    // exactly when its own probe passes: the two build scripts (separate
    // packages, so they cannot share a file) must ask the same question.
    let derive = include_str!("../build/probe.rs");
    let runtime = include_str!("../../brevane/build.rs");
    assert_eq!(probe_source(derive), probe_source(runtime));
    for shared in [
        "\"--edition=2021\"",
        "\"--crate-type=lib\"",
        "\"--crate-name=probe_member_access\"",
        "\"--emit=metadata\"",
        "--target=",
        "CARGO_ENCODED_RUSTFLAGS",
        "cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP",
        "cargo:rustc-cfg=brevane_provide",
    ] {
        assert!(
            derive.contains(shared),
            "impl/build/probe.rs lacks {shared}"
        );
        assert!(runtime.contains(shared), "brevane/build.rs lacks {shared}");
    }
}
