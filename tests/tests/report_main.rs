//! `fn main() -> Result<(), brevane::Report<E>>`: what a user sees when the
//! program fails. Each case is a whole program, compiled by the real `rustc`
//! (`$RUSTC`, else `rustc`) against the brevane rlib cargo built for this
//! test, then run; its exit status and stderr are checked.

use std::env;
use std::fs;
use std::process::Command;

/// The derived errors every program shares: a chain of three.
const ERRORS: &str = r#"
#[derive(Debug, brevane::Error)]
#[error("cannot start the service")]
pub struct StartError(#[from] LoadError);

#[derive(Debug, brevane::Error)]
#[error("cannot load {path}")]
pub struct LoadError {
    path: &'static str,
    source: std::io::Error,
}

fn load() -> Result<(), LoadError> {
    Err(LoadError {
        path: "app.conf",
        source: std::io::Error::new(std::io::ErrorKind::PermissionDenied, "permission denied"),
    })
}
"#;

struct Case {
    name: &'static str,
    main: &'static str,
    success: bool,
    stderr: &'static str,
}

const CASES: &[Case] = &[
    Case {
        name: "chain",
        main: r#"
fn main() -> Result<(), brevane::Report<StartError>> {
    load()?;
    Ok(())
}
"#,
        success: false,
        stderr: "Error: cannot start the service\n\
                 \n\
                 Caused by:\n    \
                 1: cannot load app.conf\n    \
                 2: permission denied\n",
    },
    Case {
        name: "single",
        main: r#"
#[derive(Debug, brevane::Error)]
#[error("no configuration given")]
pub struct Usage;

fn main() -> Result<(), brevane::Report<Usage>> {
    Err(Usage)?
}
"#,
        success: false,
        stderr: "Error: no configuration given\n",
    },
    Case {
        name: "success",
        main: r#"
fn main() -> Result<(), brevane::Report<StartError>> {
    let _ = load();
    Ok(())
}
"#,
        success: true,
        stderr: "",
    },
];

#[test]
fn main_returning_a_report_prints_the_chain_and_fails() {
    let exe = env::current_exe().expect("the test binary's path");
    let deps_dir = exe.parent().expect("target/<profile>/deps");
    let rlib = brevane_tests::newest_rlib(deps_dir, "libbrevane-")
        .unwrap_or_else(|| panic!("no libbrevane-*.rlib in {}", deps_dir.display()));
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let work = env::temp_dir().join(format!("brevane-report-main-{}", std::process::id()));
    fs::create_dir_all(&work).expect("a scratch directory");

    for case in CASES {
        let source = work.join(format!("{}.rs", case.name));
        let binary = work.join(case.name);
        fs::write(&source, format!("{ERRORS}{}", case.main)).expect("the program");
        let build = Command::new(&rustc)
            .args(["--edition=2021", "--crate-type=bin"])
            .arg("--extern")
            .arg(format!("brevane={}", rlib.display()))
            .arg("-L")
            .arg(format!("dependency={}", deps_dir.display()))
            .arg("-o")
            .arg(&binary)
            .arg(&source)
            .output()
            .expect("rustc runs");
        assert!(
            build.status.success(),
            "{}: rustc failed:\n{}",
            case.name,
            String::from_utf8_lossy(&build.stderr)
        );

        let run = Command::new(&binary).output().expect("the program runs");
        assert_eq!(
            run.status.success(),
            case.success,
            "{}: exit status",
            case.name
        );
        if !case.success {
            assert_eq!(run.status.code(), Some(1), "{}: exit code", case.name);
        }
        assert_eq!(
            String::from_utf8_lossy(&run.stderr),
            case.stderr,
            "{}: stderr",
            case.name
        );
        assert!(run.stdout.is_empty(), "{}: stdout", case.name);
    }
    fs::remove_dir_all(&work).ok();
}
