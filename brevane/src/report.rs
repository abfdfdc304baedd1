use core::error::Error;
use core::fmt::{self, Debug, Display, Formatter, Write};

/// An error together with its chain of sources, formatted for people.
///
/// `Report` prints an error the way a program's user wants to read it: the
/// error's own message followed by every [`source()`](Error::source) below
/// it. It is meant for the edge of a program, typically as the error type of
/// `main`:
///
/// ```no_run
/// # #[derive(Debug, brevane::Error)]
/// # #[error("cannot start")]
/// # struct StartError;
/// # fn start() -> Result<(), StartError> { Err(StartError) }
/// fn main() -> Result<(), brevane::Report<StartError>> {
///     start()?; // `?` converts the error and wraps it in a `Report`
///     Ok(())
/// }
/// ```
///
/// # Layout
///
/// `Display` prints one line, the messages joined by `": "`:
///
/// ```text
/// cannot load app.conf: cannot read the configuration: permission denied
/// ```
///
/// The alternate form (`{:#}`) and `Debug` (`{:?}`, which is what `main`
/// prints after `Error: `) print the message on the first line, then an empty
/// line, `Caused by:` and one numbered line per source, innermost last:
///
/// ```text
/// cannot load app.conf
///
/// Caused by:
///     1: cannot read the configuration
///     2: permission denied
/// ```
///
/// A message that spans several lines keeps its later lines indented under
/// its first one. An error without a source prints only its message, in
/// every form.
///
/// At most [`Report::MAX_SOURCES`] sources are printed, so that a cyclic
/// chain (an error that is its own source, directly or not) or an absurdly
/// long one still ends. When sources are left out, the one-line form ends
/// with `: ...` and the alternate form with a last line
/// `... more sources not shown`.
///
/// # Backtraces
///
/// On a compiler with generic member access (nightly, with
/// `#![feature(error_generic_member_access)]`), a report made
/// [`with_backtrace(true)`](Report::with_backtrace) ends its alternate and
/// `Debug` forms with the first captured backtrace that an error of the
/// chain provides, outermost first, after an empty line and `Stack
/// backtrace:`. The one-line form never shows it.
///
/// # Examples
///
/// ```
/// use brevane::Report;
///
/// #[derive(Debug, brevane::Error)]
/// #[error("cannot read the configuration")]
/// struct ReadError(#[source] std::io::Error);
///
/// #[derive(Debug, brevane::Error)]
/// #[error("cannot load {0}")]
/// struct LoadError(&'static str, #[source] ReadError);
///
/// let denied = std::io::Error::new(std::io::ErrorKind::PermissionDenied, "permission denied");
/// let report = Report::new(LoadError("app.conf", ReadError(denied)));
///
/// assert_eq!(
///     report.to_string(),
///     "cannot load app.conf: cannot read the configuration: permission denied"
/// );
/// assert_eq!(
///     format!("{report:#}"),
///     "cannot load app.conf\n\
///      \n\
///      Caused by:\n    \
///          1: cannot read the configuration\n    \
///          2: permission denied"
/// );
/// assert_eq!(format!("{report:?}"), format!("{report:#}"));
/// ```
///
/// `?` turns any error that converts into `E` (`E` itself included) into a
/// `Report<E>`. `Report` does not implement [`Error`] itself, which is what
/// allows that conversion.
pub struct Report<E> {
    error: E,
    show_backtrace: bool,
}

impl<E> Report<E> {
    /// The most sources a report prints; the rest are summarised in one line.
    pub const MAX_SOURCES: usize = 128;

    /// Wraps `error` for printing.
    pub fn new(error: E) -> Report<E> {
        Report {
            error,
            show_backtrace: false,
        }
    }

    /// Whether the alternate and `Debug` forms end with a backtrace that the
    /// chain provides. Only a compiler with generic member access lets an
    /// error provide one; elsewhere the setting changes nothing.
    pub fn with_backtrace(mut self, show: bool) -> Report<E> {
        self.show_backtrace = show;
        self
    }

    /// The wrapped error.
    pub fn inner(&self) -> &E {
        &self.error
    }

    /// Unwraps the report, giving back the error.
    pub fn into_inner(self) -> E {
        self.error
    }
}

/// `?` in a function returning `Result<_, Report<E>>` accepts every error
/// that converts into `E`, `E` itself included.
impl<E, F> From<F> for Report<E>
where
    F: Error,
    E: From<F>,
{
    fn from(error: F) -> Report<E> {
        Report::new(E::from(error))
    }
}

impl<E: Error> Display for Report<E> {
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        if f.alternate() {
            self.write_multi_line(f)
        } else {
            self.write_one_line(f)
        }
    }
}

impl<E: Error> Debug for Report<E> {
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        self.write_multi_line(f)
    }
}

impl<E: Error> Report<E> {
    fn write_one_line(&self, f: &mut Formatter<'_>) -> fmt::Result {
        write!(f, "{}", self.error)?;
        let mut sources = Sources::of(&self.error);
        for source in sources.by_ref() {
            write!(f, ": {source}")?;
        }
        if sources.truncated() {
            f.write_str(": ...")?;
        }
        Ok(())
    }

    fn write_multi_line(&self, f: &mut Formatter<'_>) -> fmt::Result {
        write!(f, "{}", self.error)?;
        let mut sources = Sources::of(&self.error);
        let mut number = 0;
        for source in sources.by_ref() {
            if number == 0 {
                f.write_str("\n\nCaused by:")?;
            }
            number += 1;
            write!(f, "\n{number:>5}: ")?;
            write!(Indented::new(f, "       "), "{source}")?;
        }
        if sources.truncated() {
            f.write_str("\n    ... more sources not shown")?;
        }
        if self.show_backtrace {
            self.write_backtrace(f)?;
        }
        Ok(())
    }

    #[cfg(all(feature = "std", brevane_provide))]
    fn write_backtrace(&self, f: &mut Formatter<'_>) -> fmt::Result {
        use std::backtrace::{Backtrace, BacktraceStatus};

        let error: &(dyn Error + '_) = &self.error;
        let captured = core::iter::once(error)
            .chain(Sources::of(error).map(|source| source as &dyn Error))
            .filter_map(core::error::request_ref::<Backtrace>)
            .find(|backtrace| backtrace.status() == BacktraceStatus::Captured);
        match captured {
            Some(backtrace) => write!(f, "\n\nStack backtrace:\n{backtrace}"),
            None => Ok(()),
        }
    }

    #[cfg(not(all(feature = "std", brevane_provide)))]
    fn write_backtrace(&self, _: &mut Formatter<'_>) -> fmt::Result {
        Ok(())
    }
}

/// The sources below an error, outermost first, at most
/// [`Report::MAX_SOURCES`] of them.
struct Sources<'a> {
    next: Option<&'a (dyn Error + 'static)>,
    left: usize,
}

impl<'a> Sources<'a> {
    fn of(error: &'a dyn Error) -> Sources<'a> {
        Sources {
            next: error.source(),
            left: Report::<()>::MAX_SOURCES,
        }
    }

    /// Whether the iteration stopped at the limit with sources still below.
    fn truncated(&self) -> bool {
        self.left == 0 && self.next.is_some()
    }
}

impl<'a> Iterator for Sources<'a> {
    type Item = &'a (dyn Error + 'static);

    fn next(&mut self) -> Option<Self::Item> {
        if self.left == 0 {
            return None;
        }
        let current = self.next?;
        self.left -= 1;
        self.next = current.source();
        Some(current)
    }
}

/// Writes through to a formatter, starting every line after the first with
/// an indent, so that a multi-line message stays under its number.
struct Indented<'a, 'b> {
    out: &'a mut Formatter<'b>,
    indent: &'static str,
}

impl<'a, 'b> Indented<'a, 'b> {
    fn new(out: &'a mut Formatter<'b>, indent: &'static str) -> Indented<'a, 'b> {
        Indented { out, indent }
    }
}

impl Write for Indented<'_, '_> {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let mut lines = text.split('\n');
        if let Some(first) = lines.next() {
            self.out.write_str(first)?;
        }
        for line in lines {
            self.out.write_char('\n')?;
            if !line.is_empty() {
                self.out.write_str(self.indent)?;
            }
            self.out.write_str(line)?;
        }
        Ok(())
    }
}

#[cfg(test)]
mod tests;
