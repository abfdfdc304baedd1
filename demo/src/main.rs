//! A configuration loader whose errors are all derived with `brevane::Error`:
//! it prints each error's message and its chain of sources.

use std::fmt::Debug;
use std::num::ParseIntError;
use std::path::PathBuf;
use std::{fs, io};

use brevane::Report;

/// The loader's own error type: `#[from]` variants convert with `?`.
#[derive(Debug, brevane::Error)]
pub enum ConfigError {
    #[error("cannot read the configuration")]
    Io(#[from] io::Error),
    #[error("line {line}: `{text}` is not a number")]
    BadNumber {
        line: usize,
        text: String,
        #[source]
        cause: ParseIntError,
    },
    #[error("missing key `{0}`")]
    MissingKey(&'static str),
    #[error(transparent)]
    Other(#[from] Box<dyn std::error::Error + Send + Sync>),
}

/// A struct error whose source is found by its field name.
#[derive(Debug, brevane::Error)]
#[error("failed to load {path}")]
pub struct LoadError {
    path: PathBuf,
    source: ConfigError,
}

/// A transparent wrapper: same message and same source as the inner error.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct AppError(#[from] LoadError);

/// A generic error: the derive infers `T: Display` for the message and
/// `E: Error + 'static` for the source, so no bounds are written here.
#[derive(Debug, brevane::Error)]
#[error("value {value} rejected by validator")]
pub struct Rejected<T, E> {
    value: T,
    #[source]
    reason: E,
}

/// A validation failure with a plain message.
#[derive(Debug, brevane::Error)]
#[error("must be below {limit:#x}")]
pub struct TooLarge {
    limit: u32,
}

fn parse_config(text: &str) -> Result<u32, ConfigError> {
    let mut port = None;
    for (index, line) in text.lines().enumerate() {
        if let Some(value) = line.strip_prefix("port=") {
            let parsed = value
                .trim()
                .parse::<u32>()
                .map_err(|cause| ConfigError::BadNumber {
                    line: index + 1,
                    text: value.to_owned(),
                    cause,
                })?;
            port = Some(parsed);
        }
    }
    port.ok_or(ConfigError::MissingKey("port"))
}

fn load(path: &str) -> Result<u32, AppError> {
    let wrap = |source| LoadError {
        path: PathBuf::from(path),
        source,
    };
    let text = fs::read_to_string(path).map_err(|e| wrap(e.into()))?;
    Ok(parse_config(&text).map_err(wrap)?)
}

fn check(port: u32) -> Result<u32, Rejected<u32, TooLarge>> {
    if port < 0x10000 {
        Ok(port)
    } else {
        Err(Rejected {
            value: port,
            reason: TooLarge { limit: 0x10000 },
        })
    }
}

/// Prints each outcome the way a user reads it: `Report`'s alternate form
/// gives the message and the numbered chain of sources below it.
fn show<T: Debug, E: std::error::Error>(title: &str, result: Result<T, E>) {
    println!("== {title}");
    match result {
        Ok(value) => println!("ok: {value:?}"),
        Err(error) => println!("error: {:#}", Report::new(error)),
    }
}

/// With a file argument, loads that file: a failing `main` prints `Error: `
/// and the report's Debug form (the same chain) and exits with status 1.
/// Without one, shows a few outcomes on temporary files.
fn main() -> Result<(), Report<AppError>> {
    if let Some(path) = std::env::args().nth(1) {
        println!("port {}", load(&path)?);
        return Ok(());
    }
    let dir = std::env::temp_dir().join(format!("brevane-demo-{}", std::process::id()));
    fs::create_dir_all(&dir).expect("temporary directory");
    let write = |name: &str, text: &str| {
        let path = dir.join(name);
        fs::write(&path, text).expect("temporary file");
        path.to_string_lossy().into_owned()
    };

    show("a good file", load(&write("good.conf", "port=8080\n")));
    show(
        "a bad number",
        load(&write("bad.conf", "name=x\nport=80a\n")),
    );
    show("a missing key", load(&write("empty.conf", "name=x\n")));
    show(
        "a missing file",
        load(&dir.join("absent.conf").to_string_lossy()),
    );
    let boxed: Box<dyn std::error::Error + Send + Sync> = "a boxed error".into();
    show(
        "a transparent boxed error",
        Err::<(), _>(ConfigError::from(boxed)),
    );
    show("a generic error", check(70000));

    fs::remove_dir_all(&dir).ok();
    Ok(())
}
