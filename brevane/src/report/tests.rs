use super::Report;
use std::error::Error;
use std::fmt;

/// A hand-written chain: each link's source is the next link.
#[derive(Debug)]
struct Link {
    message: String,
    next: Option<Box<Link>>,
}

impl Link {
    /// `messages[0]` outermost, the last one innermost.
    fn chain(messages: &[&str]) -> Link {
        let mut next = None;
        for message in messages.iter().rev() {
            next = Some(Box::new(Link {
                message: (*message).to_owned(),
                next,
            }));
        }
        *next.expect("at least one message")
    }

    /// A chain of `sources` numbered sources under an outer error.
    fn numbered(sources: usize) -> Link {
        let messages: Vec<String> = (0..=sources).map(|n| format!("e{n}")).collect();
        Link::chain(&messages.iter().map(String::as_str).collect::<Vec<_>>())
    }
}

impl fmt::Display for Link {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.message)
    }
}

impl Error for Link {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        self.next.as_deref().map(|next| next as _)
    }
}

/// An error that is its own source.
#[derive(Debug)]
struct Cycle;

impl fmt::Display for Cycle {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("cycle")
    }
}

impl Error for Cycle {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(self)
    }
}

#[test]
fn every_form_of_a_chain() {
    struct Case {
        messages: &'static [&'static str],
        one_line: &'static str,
        multi_line: &'static str,
    }
    let cases = [
        Case {
            messages: &["alone"],
            one_line: "alone",
            multi_line: "alone",
        },
        Case {
            messages: &["outer", "inner"],
            one_line: "outer: inner",
            multi_line: "outer\n\nCaused by:\n    1: inner",
        },
        Case {
            messages: &["outer", "middle", "innermost"],
            one_line: "outer: middle: innermost",
            multi_line: "outer\n\nCaused by:\n    1: middle\n    2: innermost",
        },
        // Later lines of a source's message stay under its first line; an
        // empty line gets no trailing indent. The report's own message is
        // printed as it is.
        Case {
            messages: &["top\nsecond", "a\nb\n\nc", "last"],
            one_line: "top\nsecond: a\nb\n\nc: last",
            multi_line: "top\nsecond\n\nCaused by:\n    1: a\n       b\n\n       c\n    2: last",
        },
    ];
    for case in cases {
        let report = Report::new(Link::chain(case.messages));
        assert_eq!(report.to_string(), case.one_line, "{:?}", case.messages);
        assert_eq!(
            format!("{report:#}"),
            case.multi_line,
            "{:?}",
            case.messages
        );
        assert_eq!(
            format!("{report:?}"),
            case.multi_line,
            "{:?}",
            case.messages
        );
    }
}

#[test]
fn numbers_are_right_aligned_up_to_the_limit() {
    let text = format!("{:#}", Report::new(Link::numbered(12)));
    assert!(text.contains("\n    9: e9\n   10: e10\n"), "{text}");
    let text = format!(
        "{:#}",
        Report::new(Link::numbered(Report::<()>::MAX_SOURCES))
    );
    assert!(text.ends_with("\n  128: e128"), "{text}");
}

#[test]
fn a_chain_at_the_limit_is_shown_whole_and_one_more_is_cut() {
    let limit = Report::<()>::MAX_SOURCES;

    let whole = Report::new(Link::numbered(limit));
    let one_line = whole.to_string();
    assert!(one_line.ends_with(&format!(": e{limit}")), "{one_line}");
    assert!(!format!("{whole:#}").contains("not shown"));

    let cut = Report::new(Link::numbered(limit + 1));
    let one_line = cut.to_string();
    assert!(
        one_line.ends_with(&format!(": e{limit}: ...")),
        "{one_line}"
    );
    let multi_line = format!("{cut:#}");
    assert!(
        multi_line.ends_with(&format!(
            "\n  {limit}: e{limit}\n    ... more sources not shown"
        )),
        "{multi_line}"
    );
}

#[test]
fn a_cyclic_chain_stops_at_the_limit() {
    let report = Report::new(Cycle);
    let one_line = report.to_string();
    assert_eq!(
        one_line.matches("cycle").count(),
        1 + Report::<()>::MAX_SOURCES
    );
    assert!(one_line.ends_with("cycle: ..."), "{one_line}");

    let multi_line = format!("{report:?}");
    assert_eq!(
        multi_line.lines().count(),
        3 + Report::<()>::MAX_SOURCES + 1
    );
    assert!(multi_line.ends_with("... more sources not shown"));
}

/// The report's own `{:#}` must not reach the messages: each is printed
/// with its plain `Display`.
#[test]
fn the_alternate_flag_stays_with_the_report() {
    #[derive(Debug)]
    struct Shy;
    impl fmt::Display for Shy {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str(if f.alternate() { "LOUD" } else { "shy" })
        }
    }
    impl Error for Shy {}
    assert_eq!(format!("{:#}", Report::new(Shy)), "shy");
    assert_eq!(format!("{:?}", Report::new(Shy)), "shy");
}

/// An error that wraps a `Link` through `From`, as a derived `#[from]` does.
#[derive(Debug)]
struct Wrapper(Link);

impl From<Link> for Wrapper {
    fn from(link: Link) -> Wrapper {
        Wrapper(link)
    }
}

impl fmt::Display for Wrapper {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("wrapper")
    }
}

impl Error for Wrapper {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(&self.0)
    }
}

#[test]
fn question_mark_converts_the_error_and_what_converts_into_it() {
    fn fails() -> Result<(), Link> {
        Err(Link::chain(&["outer", "inner"]))
    }
    fn same_type() -> Result<(), Report<Link>> {
        fails()?;
        Ok(())
    }
    fn through_from() -> Result<(), Report<Wrapper>> {
        fails()?;
        Ok(())
    }
    let report = same_type().unwrap_err();
    assert_eq!(report.inner().message, "outer");
    assert_eq!(report.into_inner().to_string(), "outer");
    let report = through_from().unwrap_err();
    assert_eq!(report.to_string(), "wrapper: outer: inner");
}

#[cfg(all(feature = "std", brevane_provide))]
mod backtrace {
    use super::super::Report;
    use std::backtrace::Backtrace;
    use std::error::{Error, Request};
    use std::fmt;

    #[derive(Debug)]
    struct WithBacktrace {
        source: Option<Box<WithBacktrace>>,
        backtrace: Backtrace,
    }

    impl fmt::Display for WithBacktrace {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("traced")
        }
    }

    impl Error for WithBacktrace {
        fn source(&self) -> Option<&(dyn Error + 'static)> {
            self.source.as_deref().map(|source| source as _)
        }

        fn provide<'a>(&'a self, request: &mut Request<'a>) {
            request.provide_ref::<Backtrace>(&self.backtrace);
        }
    }

    /// The outer error's backtrace is disabled, so the report must find the
    /// captured one below it.
    #[test]
    fn the_first_captured_backtrace_of_the_chain_is_appended_on_request() {
        let error = || WithBacktrace {
            source: Some(Box::new(WithBacktrace {
                source: None,
                backtrace: Backtrace::force_capture(),
            })),
            backtrace: Backtrace::disabled(),
        };
        let report = Report::new(error()).with_backtrace(true);
        let shown = format!("{report:?}");
        let (chain, trace) = shown
            .split_once("\n\nStack backtrace:\n")
            .unwrap_or_else(|| panic!("no backtrace in {shown}"));
        assert_eq!(chain, "traced\n\nCaused by:\n    1: traced");
        assert!(trace.contains("the_first_captured_backtrace"), "{trace}");
        assert_eq!(format!("{report:#}"), shown);

        let quiet = Report::new(error());
        assert_eq!(format!("{quiet:?}"), chain);
        assert_eq!(
            Report::new(error()).with_backtrace(true).to_string(),
            "traced: traced"
        );
    }

    #[test]
    fn no_captured_backtrace_adds_nothing() {
        let error = WithBacktrace {
            source: None,
            backtrace: Backtrace::disabled(),
        };
        assert_eq!(
            format!("{:?}", Report::new(error).with_backtrace(true)),
            "traced"
        );
    }
}
