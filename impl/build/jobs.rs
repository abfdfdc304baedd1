//! Parallel work within cargo's job budget. Cargo hands its build scripts a
//! jobserver (`CARGO_MAKEFLAGS`): the script holds one implicit token, and
//! every further process it runs at once needs a token read from the
//! jobserver and written back afterwards. Without one, `NUM_JOBS` processes.
//!
//! The work is child processes, so no threads are needed: the pool starts
//! processes while it has tokens and polls them until they exit. (Threads
//! would cost the build script more compile time than it runs.)

use std::fs::File;
use std::io::{self, Read, Write};
use std::process::{Child, ExitStatus};
use std::thread;
use std::time::Duration;

use super::text;

/// Where the jobserver's tokens are, as `CARGO_MAKEFLAGS` says.
#[cfg_attr(test, derive(Debug, PartialEq, Eq))]
pub enum Auth {
    Fifo(String),
    Fds(usize, usize),
}

/// The last `--jobserver-auth=` / `--jobserver-fds=` argument wins, as in make.
pub fn parse_makeflags(makeflags: &str) -> Option<Auth> {
    let mut auth = None;
    let words = text::words(makeflags);
    let words: &[String] = &words;
    let mut at = 0;
    while at < words.len() {
        let word = &words[at];
        at += 1;
        let value = match text::strip_prefix(word, "--jobserver-auth=") {
            Some(value) => value,
            None => match text::strip_prefix(word, "--jobserver-fds=") {
                Some(value) => value,
                None => continue,
            },
        };
        auth = match text::strip_prefix(value, "fifo:") {
            Some(path) => Some(Auth::Fifo(path.to_owned())),
            None => parse_fds(value),
        };
    }
    auth
}

/// `6,7`: the read and write descriptors.
fn parse_fds(value: &str) -> Option<Auth> {
    let (read, write) = text::split_once(value, b',')?;
    Some(Auth::Fds(parse_count(read)?, parse_count(write)?))
}

/// A decimal number of digits only (descriptors, `NUM_JOBS`). By hand, as
/// `str::parse` brings the whole radix machinery into the build script.
pub fn parse_count(text: &str) -> Option<usize> {
    if text.is_empty() {
        return None;
    }
    let bytes = text.as_bytes();
    let mut value: usize = 0;
    let mut at = 0;
    while at < bytes.len() {
        let byte = bytes[at];
        at += 1;
        if !byte.is_ascii_digit() {
            return None;
        }
        value = value
            .checked_mul(10)?
            .checked_add(usize::from(byte - b'0'))?;
    }
    Some(value)
}

/// A jobserver whose read end does not block, so that the pool can poll it
/// for a token while its processes run.
pub struct Jobserver {
    read: File,
    write: File,
}

/// One token, written back when dropped: on success, failure and unwinding.
pub struct Token<'a> {
    server: &'a Jobserver,
    byte: u8,
}

impl Drop for Token<'_> {
    fn drop(&mut self) {
        // One byte to a pipe goes whole or not at all; only a signal can
        // interrupt it. (`write_all` and `ErrorKind` would do the same with
        // more code compiled into the script.)
        loop {
            match (&self.server.write).write(&[self.byte]) {
                // A pattern rather than `==`, whose `Option` and `i32`
                // impls would be compiled into the script.
                Err(error) => match error.raw_os_error() {
                    Some(EINTR) => {}
                    _ => return,
                },
                _ => return,
            }
        }
    }
}

/// The same on every Unix; a jobserver is only opened there.
const EINTR: i32 = 4;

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

impl Jobserver {
    /// Opens the jobserver; `None` where it cannot be used without blocking.
    #[cfg(unix)]
    pub fn open(auth: &Auth) -> Option<Jobserver> {
        use std::fs::OpenOptions;
        use std::os::unix::fs::OpenOptionsExt;
        let (read_path, write_path) = match auth {
            Auth::Fifo(path) => (path.clone(), path.clone()),
            // Reopening the inherited pipe through /proc gives a file
            // description of our own, so it can be non-blocking without
            // changing cargo's.
            Auth::Fds(r, w) if cfg!(target_os = "linux") => (
                text::cat(&["/proc/self/fd/", &text::decimal(*r)]),
                text::cat(&["/proc/self/fd/", &text::decimal(*w)]),
            ),
            Auth::Fds(..) => return None,
        };
        if !is_pipe(&read_path) || !is_pipe(&write_path) {
            return None;
        }
        let read = OpenOptions::new()
            .read(true)
            .custom_flags(O_NONBLOCK)
            .open(&read_path)
            .ok()?;
        let write = OpenOptions::new().write(true).open(&write_path).ok()?;
        Some(Jobserver { read, write })
    }

    #[cfg(not(unix))]
    pub fn open(_auth: &Auth) -> Option<Jobserver> {
        None
    }

    /// A token if one is free now. A jobserver that fails to read is treated
    /// as one with no token free: the implicit token still does the work.
    pub fn try_acquire(&self) -> Option<Token<'_>> {
        let mut byte = [0u8];
        match (&self.read).read(&mut byte) {
            Ok(1) => Some(Token {
                server: self,
                byte: byte[0],
            }),
            _ => None,
        }
    }
}

#[cfg(unix)]
fn is_pipe(path: &str) -> bool {
    use std::os::unix::fs::FileTypeExt;
    match std::fs::metadata(path) {
        Ok(meta) => meta.file_type().is_fifo(),
        Err(_) => false,
    }
}

pub enum Jobs {
    Server(Jobserver),
    /// A fixed number of processes, the implicit token's included.
    Processes(usize),
}

/// The processes the pool runs, one per index.
pub trait Work {
    /// Starts the process of `index`; `None` when it cannot start, which
    /// stops the pool (the work keeps its own error).
    fn start(&mut self, index: usize) -> Option<Child>;
    /// The process of `index` exited (or could not be waited for); `false`
    /// stops the pool from starting more (those running are still waited
    /// for and finished).
    fn finish(&mut self, index: usize, status: io::Result<ExitStatus>) -> bool;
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

/// Runs the processes of `0..count`, at most one at a time per token.
pub fn run(count: usize, jobs: &Jobs, work: &mut dyn Work) {
    let mut running: Vec<Running> = Vec::new();
    let mut next = 0;
    let mut stop = false;
    loop {
        while !stop && next < count {
            // The implicit token is free when no running process holds it.
            let mut implicit_free = true;
            let mut at = 0;
            while at < running.len() {
                if running[at].token.is_none() {
                    implicit_free = false;
                }
                at += 1;
            }
            let token = if implicit_free {
                None
            } else {
                match jobs {
                    Jobs::Processes(limit) if running.len() < *limit => None,
                    Jobs::Processes(_) => break,
                    Jobs::Server(server) => match server.try_acquire() {
                        Some(token) => Some(token),
                        None => break,
                    },
                }
            };
            match work.start(next) {
                Some(child) => running.push(Running {
                    index: next,
                    child,
                    token,
                }),
                None => stop = true,
            }
            next += 1;
        }
        if running.is_empty() {
            return;
        }
        thread::sleep(POLL);
        let mut at = 0;
        while at < running.len() {
            let status = match running[at].child.try_wait() {
                Ok(Some(status)) => Ok(status),
                Ok(None) => {
                    at += 1;
                    continue;
                }
                Err(error) => Err(error),
            };
            // The token goes back before `finish`, which may take a while.
            let done = running.swap_remove(at);
            let index = done.index;
            {
                let _returned = done.token;
            }
            if !work.finish(index, status) {
                stop = true;
            }
        }
    }
}
