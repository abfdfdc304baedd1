//! Runs processes in parallel within cargo's job budget. Cargo hands its
//! build scripts a jobserver (`CARGO_MAKEFLAGS`): the script holds one
//! implicit token, and every further process it runs at once needs a token
//! read from the jobserver and written back afterwards. Without a jobserver,
//! `NUM_JOBS` processes run at once.
//!
//! The pool starts processes while it has tokens and polls them until they
//! exit; the processes do the work, so no threads are needed.

use std::fs::File;
use std::io::{self, Read, Write};
use std::process::{Child, Command, ExitStatus};
use std::thread;
use std::time::Duration;

/// Where the jobserver's tokens are, as `CARGO_MAKEFLAGS` says.
#[derive(Debug, PartialEq, Eq)]
pub enum Auth {
    Fifo(String),
    Fds(usize, usize),
}

/// The last `--jobserver-auth=` / `--jobserver-fds=` argument wins, as in make.
pub fn parse_makeflags(makeflags: &str) -> Option<Auth> {
    let mut value = None;
    for word in makeflags.split_ascii_whitespace() {
        for prefix in &["--jobserver-auth=", "--jobserver-fds="] {
            if let Some(rest) = word.strip_prefix(prefix) {
                value = Some(rest);
            }
        }
    }
    let value = value?;
    if let Some(path) = value.strip_prefix("fifo:") {
        return Some(Auth::Fifo(path.to_owned()));
    }
    let (read, write) = value.split_once(',')?;
    Some(Auth::Fds(parse_count(read)?, parse_count(write)?))
}

/// A number of decimal digits only (descriptors, `NUM_JOBS`).
pub fn parse_count(text: &str) -> Option<usize> {
    if text.starts_with('+') {
        return None;
    }
    text.parse().ok()
}

/// How many processes may run at once.
pub enum Budget {
    /// Cargo's jobserver, opened so that its read end does not block.
    Server { read: File, write: File },
    /// A fixed number of processes, the implicit token's included.
    Processes(usize),
}

impl Budget {
    /// Cargo's jobserver if there is a usable one, else `num_jobs`
    /// processes.
    pub fn from_cargo(makeflags: Option<&str>, num_jobs: usize) -> Budget {
        match makeflags.and_then(parse_makeflags) {
            Some(auth) => Budget::open(&auth).unwrap_or(Budget::Processes(1)),
            None => Budget::Processes(num_jobs.max(1)),
        }
    }

    /// Opens a jobserver; `None` where it cannot be read without blocking,
    /// in which case only the implicit token can be used.
    #[cfg(unix)]
    pub fn open(auth: &Auth) -> Option<Budget> {
        use std::fs::OpenOptions;
        use std::os::unix::fs::{FileTypeExt, OpenOptionsExt};
        let (read_path, write_path) = match auth {
            Auth::Fifo(path) => (path.clone(), path.clone()),
            // Reopening the inherited pipe through /proc gives a file
            // description of our own, so it can be non-blocking without
            // changing cargo's.
            Auth::Fds(r, w) if cfg!(target_os = "linux") => {
                (format!("/proc/self/fd/{r}"), format!("/proc/self/fd/{w}"))
            }
            Auth::Fds(..) => return None,
        };
        let is_pipe =
            |path: &str| std::fs::metadata(path).is_ok_and(|meta| meta.file_type().is_fifo());
        if !is_pipe(&read_path) || !is_pipe(&write_path) {
            return None;
        }
        let read = OpenOptions::new()
            .read(true)
            .custom_flags(O_NONBLOCK)
            .open(&read_path)
            .ok()?;
        let write = OpenOptions::new().write(true).open(&write_path).ok()?;
        Some(Budget::Server { read, write })
    }

    #[cfg(not(unix))]
    pub fn open(_auth: &Auth) -> Option<Budget> {
        None
    }
}

#[cfg(target_os = "linux")]
const O_NONBLOCK: i32 = if cfg!(any(target_arch = "mips", target_arch = "mips64")) {
    0x80
} else if cfg!(any(target_arch = "sparc", target_arch = "sparc64")) {
    0x4000
} else {
    0o4000
};
#[cfg(all(unix, not(target_os = "linux")))]
const O_NONBLOCK: i32 = 0x4;

/// A jobserver token, written back when dropped: on success, failure and
/// unwinding alike.
struct Token<'a> {
    write: &'a File,
    byte: u8,
}

impl Drop for Token<'_> {
    fn drop(&mut self) {
        // A byte to a pipe goes whole or not at all; only a signal can
        // interrupt it.
        while let Err(error) = self.write.write(&[self.byte]) {
            if error.kind() != io::ErrorKind::Interrupted {
                return;
            }
        }
    }
}

/// A token if one is free now. A jobserver that fails to read is treated as
/// one with no token free: the implicit token still does the work.
fn try_acquire<'a>(read: &File, write: &'a File) -> Option<Token<'a>> {
    let mut byte = [0u8];
    match (&*read).read(&mut byte) {
        Ok(1) => Some(Token {
            write,
            byte: byte[0],
        }),
        _ => None,
    }
}

/// One process for the pool.
pub struct Job {
    pub command: Command,
    /// Whether its failure stops the pool from starting the jobs after it
    /// (those running are still waited for).
    pub required: bool,
}

/// How a job ended.
#[derive(Debug)]
pub enum Outcome {
    /// Not started, because a required job failed first.
    Skipped,
    /// It could not be started or waited for.
    Lost(io::Error),
    Exited(ExitStatus),
}

impl Outcome {
    fn failed(&self) -> bool {
        !matches!(self, Outcome::Exited(status) if status.success())
    }
}

/// How often the pool looks for exited processes and free tokens. Compiles
/// take a second or more, so a few milliseconds late is nothing.
const POLL: Duration = Duration::from_millis(5);

struct Running<'a> {
    index: usize,
    child: Child,
    /// `None` for the implicit token.
    token: Option<Token<'a>>,
}

/// Runs the jobs in order, at most one at a time per token; how each ended.
pub fn run(jobs: Vec<Job>, budget: &Budget) -> Vec<Outcome> {
    let mut required = Vec::new();
    let mut outcomes = Vec::new();
    for job in &jobs {
        required.push(job.required);
        outcomes.push(Outcome::Skipped);
    }
    let mut jobs = jobs;
    let mut next = 0;
    let mut running: Vec<Running> = Vec::new();
    let mut stopped = false;
    loop {
        while !stopped && next < jobs.len() {
            // The implicit token is free when no running process holds it.
            let mut implicit_free = true;
            for job in &running {
                implicit_free &= job.token.is_some();
            }
            let token = if implicit_free {
                None
            } else {
                match budget {
                    Budget::Processes(limit) if running.len() < *limit => None,
                    Budget::Processes(_) => break,
                    Budget::Server { read, write } => match try_acquire(read, write) {
                        Some(token) => Some(token),
                        None => break,
                    },
                }
            };
            let index = next;
            next += 1;
            match jobs[index].command.spawn() {
                Ok(child) => running.push(Running {
                    index,
                    child,
                    token,
                }),
                Err(error) => {
                    outcomes[index] = Outcome::Lost(error);
                    stopped |= required[index];
                }
            }
        }
        if running.is_empty() {
            return outcomes;
        }
        thread::sleep(POLL);
        let mut at = 0;
        while at < running.len() {
            let outcome = match running[at].child.try_wait() {
                Ok(None) => {
                    at += 1;
                    continue;
                }
                Ok(Some(status)) => Outcome::Exited(status),
                Err(error) => Outcome::Lost(error),
            };
            // Dropping it writes its token back.
            let done = running.swap_remove(at);
            stopped |= required[done.index] && outcome.failed();
            outcomes[done.index] = outcome;
        }
    }
}
