//! Parallel work within cargo's job budget. Cargo hands its build scripts a
//! jobserver (`CARGO_MAKEFLAGS`): the script holds one implicit token, and
//! every further process it runs at once needs a token read from the
//! jobserver and written back afterwards. Without one, `NUM_JOBS` threads.

use std::fs::File;
use std::io::{ErrorKind, Read, Write};
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering};
use std::thread;
use std::time::Duration;

/// Where the jobserver's tokens are, as `CARGO_MAKEFLAGS` says.
#[derive(Debug, PartialEq, Eq)]
pub enum Auth {
    Fifo(String),
    Fds(i32, i32),
}

/// The last `--jobserver-auth=` / `--jobserver-fds=` argument wins, as in make.
pub fn parse_makeflags(makeflags: &str) -> Option<Auth> {
    let mut auth = None;
    for word in makeflags.split_whitespace() {
        let value = word
            .strip_prefix("--jobserver-auth=")
            .or_else(|| word.strip_prefix("--jobserver-fds="));
        let Some(value) = value else { continue };
        auth = if let Some(path) = value.strip_prefix("fifo:") {
            Some(Auth::Fifo(path.to_owned()))
        } else {
            value
                .split_once(',')
                .and_then(|(r, w)| Some(Auth::Fds(r.parse().ok()?, w.parse().ok()?)))
        };
    }
    auth
}

/// A jobserver whose read end does not block, so that a worker waiting for a
/// token can notice that the work ran out.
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
        let _ = (&self.server.write).write_all(&[self.byte]);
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

impl Jobserver {
    /// Opens the jobserver; `None` where it cannot be used without blocking.
    #[cfg(unix)]
    pub fn open(auth: &Auth) -> Option<Jobserver> {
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
        let is_pipe = |path: &str| std::fs::metadata(path).is_ok_and(|m| m.file_type().is_fifo());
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

    /// A token if one is free now; `Err` once the jobserver is unusable.
    pub fn try_acquire(&self) -> Result<Option<Token<'_>>, ()> {
        let mut byte = [0u8];
        match (&self.read).read(&mut byte) {
            Ok(1) => Ok(Some(Token {
                server: self,
                byte: byte[0],
            })),
            Ok(_) => Err(()),
            Err(e) if matches!(e.kind(), ErrorKind::WouldBlock | ErrorKind::Interrupted) => {
                Ok(None)
            }
            Err(_) => Err(()),
        }
    }
}

pub enum Jobs {
    Server(Jobserver),
    /// A fixed number of threads, the implicit token's included.
    Threads(usize),
}

const TOKEN_POLL: Duration = Duration::from_millis(5);

/// Runs `work(i)` for every `i < count`, at most one at a time per token,
/// and stops handing out work once `work` returns false.
pub fn run(count: usize, jobs: &Jobs, work: &(dyn Fn(usize) -> bool + Sync)) {
    let next = AtomicUsize::new(0);
    let stop = AtomicBool::new(false);
    let take = || {
        let index = next.fetch_add(1, Ordering::SeqCst);
        (index < count && !stop.load(Ordering::SeqCst)).then_some(index)
    };
    let drain = || {
        while let Some(index) = take() {
            if !work(index) {
                stop.store(true, Ordering::SeqCst);
            }
        }
    };
    let pending = || next.load(Ordering::SeqCst) < count && !stop.load(Ordering::SeqCst);
    let helpers = match jobs {
        Jobs::Server(_) => count.saturating_sub(1),
        Jobs::Threads(n) => n.min(&count).saturating_sub(1),
    };
    thread::scope(|scope| {
        for _ in 0..helpers {
            scope.spawn(|| match jobs {
                Jobs::Threads(_) => drain(),
                Jobs::Server(server) => {
                    while pending() {
                        match server.try_acquire() {
                            Ok(Some(_token)) => return drain(),
                            Ok(None) => thread::sleep(TOKEN_POLL),
                            Err(()) => return,
                        }
                    }
                }
            });
        }
        // The implicit token: this thread always works.
        drain();
    });
}
