//! The build script's pure parts (toolchain commands, flag file, jobserver
//! flags, unity plan, the job pool against a real FIFO jobserver), and two
//! real `cargo build`s of this crate whose compiler is missing or failing.

#[path = "../build/flags.rs"]
mod flags;
#[path = "../build/jobs.rs"]
mod jobs;
#[path = "../build/text.rs"]
mod text;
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
    // Calls are a name directly followed by `(`: not casts, not a space.
    assert_eq!(unity::weight(b"f(a) + g_2(b(c)) * (d) + h (e)"), 3);
    assert_eq!(unity::weight(b""), 0);
    assert_eq!(
        unity::chunk_source(&["C:\\src\\a.cpp".into()]),
        "#include \"C:\\\\src\\\\a.cpp\"\n"
    );
}

/// The byte-level helpers against the `str` methods they stand in for, on
/// ASCII text (all the build script feeds them).
#[test]
fn text_helpers_agree_with_the_str_methods() {
    let inputs = [
        "",
        " ",
        "a",
        "  -O2\t-g  -march=native\r\n",
        "key: value: more",
        "a\x1f\x1fb\x1f",
        "C:\\LLVM\\bin\\clang-cl.exe",
        "x86_64-pc-windows-msvc",
        "--jobserver-auth=fifo:/tmp/x",
    ];
    for input in inputs {
        let expected: Vec<String> = input.split_whitespace().map(String::from).collect();
        assert_eq!(text::words(input), expected, "{input:?}");
        assert_eq!(text::is_blank(input), input.trim().is_empty(), "{input:?}");
        for byte in [b':', b'\x1f', b'\\', b'-'] {
            let sep = byte as char;
            assert_eq!(
                text::split_once(input, byte),
                input.split_once(sep),
                "{input:?}"
            );
            let mut pieces = Vec::new();
            let mut rest = input;
            while let Some(piece) = text::next_piece(&mut rest, byte) {
                pieces.push(piece);
            }
            // `split` without the empty piece after a trailing separator.
            let mut expected: Vec<&str> = input.split(sep).collect();
            if expected.last() == Some(&"") {
                expected.pop();
            }
            assert_eq!(pieces, expected, "{input:?} split at {sep:?}");
            assert_eq!(
                text::replace_byte(input, byte, "<>"),
                input.replace(sep, "<>"),
                "{input:?}"
            );
        }
        for affix in [
            "",
            "--jobserver-auth=",
            "-msvc",
            ".exe",
            "windows",
            "x86_64-pc-windows-msvc!",
        ] {
            assert_eq!(
                text::strip_prefix(input, affix),
                input.strip_prefix(affix),
                "{input:?} {affix:?}"
            );
            assert_eq!(
                text::ends_with(input, affix),
                input.ends_with(affix),
                "{input:?} {affix:?}"
            );
            assert_eq!(
                text::contains(input, affix),
                input.contains(affix),
                "{input:?} {affix:?}"
            );
        }
    }
    // Numbers as the formatter writes them, the widest included.
    for n in [0, 7, 10, 99, 100, 4096, 1_000_000_007, usize::MAX] {
        assert_eq!(text::decimal(n), n.to_string());
    }
    assert_eq!(text::cat(&[]), "");
    assert_eq!(text::cat(&["-I", "", "src/a b"]), "-Isrc/a b");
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

/// Work for the pool: `sleep` processes (index 0 fails when `fail_first`),
/// counting how many the pool has running at once.
#[cfg(unix)]
struct Sleepers {
    seconds: &'static str,
    fail_first: bool,
    running: usize,
    peak: usize,
    started: Vec<usize>,
    finished: usize,
}

#[cfg(unix)]
impl Sleepers {
    fn new(seconds: &'static str, fail_first: bool) -> Sleepers {
        Sleepers {
            seconds,
            fail_first,
            running: 0,
            peak: 0,
            started: Vec::new(),
            finished: 0,
        }
    }
}

#[cfg(unix)]
impl jobs::Work for Sleepers {
    fn start(&mut self, index: usize) -> Option<std::process::Child> {
        let script = if self.fail_first && index == 0 {
            format!("sleep {}; exit 1", self.seconds)
        } else {
            format!("sleep {}", self.seconds)
        };
        let child = Command::new("sh").args(["-c", &script]).spawn().ok()?;
        self.running += 1;
        self.peak = self.peak.max(self.running);
        self.started.push(index);
        Some(child)
    }

    fn finish(&mut self, _index: usize, status: std::io::Result<std::process::ExitStatus>) -> bool {
        self.running -= 1;
        self.finished += 1;
        status.expect("waited for").success()
    }
}

#[cfg(target_os = "linux")]
#[test]
fn pool_never_exceeds_the_tokens_and_returns_them() {
    for tokens in [0, 1, 3] {
        let (dir, _fifo) = fifo_jobserver("jobserver-peak", tokens);
        let path = dir.path().join("fifo").to_string_lossy().into_owned();
        let server =
            jobs::Jobserver::open(&jobs::Auth::Fifo(path)).expect("a FIFO jobserver opens");
        let pool = jobs::Jobs::Server(server);
        let mut work = Sleepers::new("0.04", false);
        jobs::run(8, &pool, &mut work);
        assert_eq!(work.finished, 8);
        let mut started = work.started.clone();
        started.sort_unstable();
        assert_eq!(started, (0..8).collect::<Vec<_>>(), "each index once");
        // The implicit token plus every jobserver token, and no more.
        assert_eq!(work.peak, tokens + 1, "with {tokens} tokens");
        drop(pool);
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
    let pool = jobs::Jobs::Server(jobs::Jobserver::open(&auth).expect("inherited pipes open"));
    let mut work = Sleepers::new("0.04", false);
    jobs::run(9, &pool, &mut work);
    assert_eq!(work.peak, 3);
    assert_eq!(work.finished, 9);
    drop(pool);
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
    let pool = jobs::Jobs::Server(jobs::Jobserver::open(&jobs::Auth::Fifo(path)).expect("opens"));
    let mut work = Sleepers::new("0.02", true);
    jobs::run(50, &pool, &mut work);
    assert!(work.started.len() < 10, "work stops soon after a failure");
    assert_eq!(
        work.finished,
        work.started.len(),
        "every started one is waited for"
    );
    drop(pool);
    assert_eq!(tokens_left(&dir), 2);
}

/// A process that cannot start stops the pool at once.
#[cfg(unix)]
#[test]
fn pool_stops_when_a_process_cannot_start() {
    struct NoStart(usize);
    impl jobs::Work for NoStart {
        fn start(&mut self, _index: usize) -> Option<std::process::Child> {
            self.0 += 1;
            None
        }
        fn finish(&mut self, _: usize, _: std::io::Result<std::process::ExitStatus>) -> bool {
            unreachable!("nothing was started")
        }
    }
    let mut work = NoStart(0);
    jobs::run(5, &jobs::Jobs::Processes(3), &mut work);
    assert_eq!(work.0, 1);
}

#[cfg(unix)]
#[test]
fn pool_without_jobserver_uses_the_process_count() {
    for limit in [1, 2, 4] {
        let mut work = Sleepers::new("0.03", false);
        jobs::run(6, &jobs::Jobs::Processes(limit), &mut work);
        assert_eq!(work.peak, limit, "at most {limit} at once");
        assert_eq!(work.finished, 6);
    }
}

/// `cargo build -p brevane-impl` with the given compiler; its stderr.
fn build_with_cxx(cxx: &str) -> String {
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let target_dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("cxx-errors");
    let output = Command::new(cargo)
        .args(["build", "--quiet", "-p", "brevane-impl", "--manifest-path"])
        .arg(Path::new(env!("CARGO_MANIFEST_DIR")).join("Cargo.toml"))
        .arg("--target-dir")
        .arg(target_dir)
        .env("CXX", cxx)
        .env_remove("CARGO_MAKEFLAGS")
        .output()
        .expect("cargo runs");
    assert!(
        !output.status.success(),
        "the build must fail with CXX={cxx}"
    );
    String::from_utf8_lossy(&output.stderr).into_owned()
}

/// The build script's own stderr within cargo's report.
fn script_stderr(cargo_stderr: &str) -> &str {
    let start = cargo_stderr
        .find("--- stderr\n")
        .expect("cargo shows the script's stderr")
        + "--- stderr\n".len();
    cargo_stderr[start..].trim_start()
}

#[test]
fn missing_compiler_is_one_clear_first_error() {
    let stderr = build_with_cxx("/nonexistent/c++");
    assert!(
        !stderr.contains("--- stdout"),
        "nothing printed before the error:\n{stderr}"
    );
    let script = script_stderr(&stderr);
    let first = script.lines().next().unwrap_or_default();
    assert!(
        first.starts_with(
            "error: brevane-impl: cannot run the C++ compiler `/nonexistent/c++` (from CXX): "
        ),
        "{script}"
    );
    assert!(
        first.ends_with("Set CXX (or CXX_<target>, HOST_CXX) to a C++17 compiler"),
        "{first}"
    );
    assert!(first.ends_with(on(LINUX, &[]).cxx_hint()));
    assert_eq!(
        stderr.matches("cannot run the C++ compiler").count(),
        1,
        "{stderr}"
    );
}

#[cfg(unix)]
#[test]
fn failing_compiler_shows_one_unit_s_errors() {
    use std::os::unix::fs::PermissionsExt;
    let dir = tempdir::Dir::new("failing-cxx");
    let script = dir.path().join("bad-c++");
    // Fails on every file but reports which one it saw.
    std::fs::write(&script, "#!/bin/sh\nfor a; do last_c=\"$a\"; case \"$a\" in *.cpp) src=\"$a\";; esac; done\necho \"bad-c++: rejected $src\" >&2\nexit 1\n")
        .unwrap();
    std::fs::set_permissions(&script, std::fs::Permissions::from_mode(0o755)).unwrap();
    let stderr = build_with_cxx(&script.to_string_lossy());
    let script_err = script_stderr(&stderr);
    assert!(
        script_err.starts_with("error: brevane-impl: the C++ core failed to compile ("),
        "{script_err}"
    );
    assert_eq!(
        stderr.matches("bad-c++: rejected").count(),
        1,
        "one unit's errors only:\n{stderr}"
    );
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
        "\"--target=\"",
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
