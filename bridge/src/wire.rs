//! The layout in which token streams cross the C ABI to the C++ core and
//! back (see `impl/cpp/include/brevane/core.h`): a 16-byte header, fixed-size
//! [`Record`]s in pre-order, then one text area, in the host's byte order.
//!
//! [`Writer`] appends the input's records and texts. [`split_output`] checks
//! the output's sizes and text (one UTF-8 validation for all of it), and
//! [`build_output`] checks each record as it builds it, in a single walk.
//! The whole-stream codec of the input over [`Tree`] is for tests only.

#[cfg(any(test, feature = "test-codec"))]
use std::borrow::Cow;
use std::fmt::{self, Display, Write as _};

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Delimiter {
    Parenthesis = 0,
    Brace = 1,
    Bracket = 2,
    None = 3,
}

#[cfg(any(test, feature = "test-codec"))]
impl Delimiter {
    const ALL: [Delimiter; 4] = [
        Delimiter::Parenthesis,
        Delimiter::Brace,
        Delimiter::Bracket,
        Delimiter::None,
    ];
}

/// One token tree whose children, if any, are already trees of the caller's
/// type `T`. Spans are ids into the bridge's span table.
#[cfg(any(test, feature = "test-codec"))]
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum Tree<'a, T> {
    Group(Delimiter, u32, Vec<T>),
    Ident(u32, Cow<'a, str>),
    Punct(u32, char, bool),
    Literal(u32, Cow<'a, str>),
}

/// Appends input records and their texts. A group's count is filled in
/// once its stream has been walked, so a walk never needs to know a stream's
/// length up front.
pub(crate) struct Writer {
    records: Vec<Record>,
    text: Vec<u8>,
}

/// The input header (`BrevaneInputHeader`).
const INPUT_HEADER_SIZE: usize = 16;

impl Writer {
    /// Room for `records` records and `text` bytes of text before the
    /// buffers grow.
    pub(crate) fn with_capacity(records: usize, text: usize) -> Writer {
        Writer {
            records: Vec::with_capacity(records),
            text: Vec::with_capacity(text),
        }
    }

    /// The whole buffer: header, records, text.
    pub(crate) fn finish(self, roots: usize) -> Vec<u8> {
        let records = &self.records[..];
        let text = &self.text[..];
        let mut out =
            Vec::with_capacity(INPUT_HEADER_SIZE + records.len() * RECORD_SIZE + text.len());
        for word in [count(roots), count(records.len()), count(text.len()), 0] {
            out.extend_from_slice(&word.to_ne_bytes());
        }
        // SAFETY: `Record` is `repr(C)` plain integers with no padding, so
        // the records' storage is initialised bytes; the view borrows them.
        let record_bytes = unsafe {
            std::slice::from_raw_parts(records.as_ptr() as *const u8, records.len() * RECORD_SIZE)
        };
        out.extend_from_slice(record_bytes);
        out.extend_from_slice(text);
        out
    }

    /// A group record; its child count goes in the returned slot, see
    /// [`Writer::set_count`].
    pub(crate) fn group(&mut self, delimiter: Delimiter, span: u32) -> usize {
        self.push(Record {
            kind: RECORD_GROUP,
            code: delimiter as u8,
            span,
            ..Record::default()
        })
    }

    pub(crate) fn set_count(&mut self, slot: usize, n: usize) {
        self.records[slot].value = count(n);
    }

    /// An identifier or literal, its text written by `Display` straight into
    /// the text area.
    pub(crate) fn text(&mut self, kind: u8, span: u32, text: &dyn Display) {
        let start = count(self.text.len());
        write!(self, "{text}").expect("writing to a buffer");
        let text_len = count(self.text.len()) - start;
        self.push(Record {
            kind,
            span,
            value: start,
            text_len,
            ..Record::default()
        });
    }

    pub(crate) fn punct(&mut self, span: u32, ch: char, joint: bool) {
        assert!(
            ch.is_ascii() && ch != '\0',
            "punctuation {ch:?} cannot cross the wire"
        );
        self.push(Record {
            kind: RECORD_PUNCT,
            code: ch as u8,
            joint: u8::from(joint),
            span,
            ..Record::default()
        });
    }

    fn push(&mut self, record: Record) -> usize {
        self.records.push(record);
        self.records.len() - 1
    }
}

/// A count or text offset as the layout holds it.
fn count(n: usize) -> u32 {
    u32::try_from(n).expect("token stream too large for the wire format")
}

impl fmt::Write for Writer {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        self.text.extend_from_slice(s.as_bytes());
        Ok(())
    }
}

/// Writes `roots` and, in pre-order, everything below them; `expand` opens one
/// caller tree into a [`Tree`].
#[cfg(any(test, feature = "test-codec"))]
pub fn encode<'a, T>(roots: Vec<T>, mut expand: impl FnMut(T) -> Tree<'a, T>) -> Vec<u8> {
    let mut writer = Writer::with_capacity(16, 64);
    let root_count = roots.len();
    let mut stack = vec![roots.into_iter()];
    while let Some(top) = stack.last_mut() {
        let Some(tree) = top.next() else {
            stack.pop();
            continue;
        };
        match expand(tree) {
            Tree::Group(delimiter, span, children) => {
                let slot = writer.group(delimiter, span);
                writer.set_count(slot, children.len());
                stack.push(children.into_iter());
            }
            Tree::Ident(span, text) => writer.text(RECORD_IDENT, span, &text),
            Tree::Literal(span, text) => writer.text(RECORD_LITERAL, span, &text),
            Tree::Punct(span, ch, joint) => writer.punct(span, ch, joint),
        }
    }
    writer.finish(root_count)
}

/// Reads a whole input buffer with the core's checks and messages; `build`
/// turns each tree, children first, into the caller's type. Malformed bytes
/// and `build` failures end it with a message.
#[cfg(test)]
pub(crate) fn decode<'a, T>(
    bytes: &'a [u8],
    mut build: impl FnMut(Tree<'a, T>) -> Result<T, String>,
) -> Result<Vec<T>, String> {
    let malformed = |what: String| format!("malformed token buffer: {what}");
    let Some(header) = bytes.get(..INPUT_HEADER_SIZE) else {
        return Err(malformed("truncated header".to_string()));
    };
    let field = |i: usize| u32::from_ne_bytes(header[4 * i..4 * i + 4].try_into().unwrap());
    let (roots, record_count, text_len, reserved) = (field(0), field(1), field(2), field(3));
    let expected = INPUT_HEADER_SIZE as u64
        + u64::from(record_count) * RECORD_SIZE as u64
        + u64::from(text_len);
    if expected != bytes.len() as u64 {
        return Err(malformed(format!(
            "the header describes {expected} bytes, not {}",
            bytes.len()
        )));
    }
    if reserved != 0 {
        return Err(malformed(format!(
            "the header's reserved field is {reserved}"
        )));
    }
    if roots > record_count {
        return Err(malformed(format!(
            "the stream claims {roots} trees in {record_count} records"
        )));
    }
    let text_start = INPUT_HEADER_SIZE + record_count as usize * RECORD_SIZE;
    let record_at = |i: u32| {
        let at = INPUT_HEADER_SIZE + i as usize * RECORD_SIZE;
        let word = |k: usize| u32::from_ne_bytes(bytes[at + k..at + k + 4].try_into().unwrap());
        Record {
            kind: bytes[at],
            code: bytes[at + 1],
            joint: bytes[at + 2],
            reserved: bytes[at + 3],
            span: word(4),
            value: word(8),
            text_len: word(12),
        }
    };
    let mut next = 0u32;
    let mut text_at = 0u32;
    // Trees that the open frames still owe; never more than the records left.
    let mut owed = u64::from(roots);
    let mut stack = vec![Frame::new(Delimiter::None, 0, roots)];
    loop {
        let top = stack.last_mut().expect("the root frame stays");
        if top.remaining == 0 {
            if stack.len() == 1 {
                break;
            }
            let frame = stack.pop().expect("an open group");
            let group = build(Tree::Group(frame.delimiter, frame.span, frame.items))?;
            stack
                .last_mut()
                .expect("the root frame stays")
                .items
                .push(group);
            continue;
        }
        top.remaining -= 1;
        owed -= 1;
        let i = next;
        next += 1;
        let r = record_at(i);
        let bad = |what: String| malformed(format!("record {i} {what}"));
        let leaf = match r.kind {
            RECORD_GROUP => {
                if r.joint != 0 || r.reserved != 0 || r.text_len != 0 {
                    return Err(bad("has unused fields set".to_string()));
                }
                let Some(&delimiter) = Delimiter::ALL.get(usize::from(r.code)) else {
                    return Err(bad(format!("has the unknown delimiter {}", r.code)));
                };
                let left = u64::from(record_count - next);
                if owed + u64::from(r.value) > left {
                    return Err(bad(format!(
                        "claims {} trees, {left} records are left",
                        r.value
                    )));
                }
                owed += u64::from(r.value);
                stack.push(Frame::new(delimiter, r.span, r.value));
                continue;
            }
            RECORD_IDENT | RECORD_LITERAL => {
                if r.code != 0 || r.joint != 0 || r.reserved != 0 {
                    return Err(bad("has unused fields set".to_string()));
                }
                if r.text_len == 0 {
                    return Err(bad("has an empty text".to_string()));
                }
                let end = u64::from(r.value) + u64::from(r.text_len);
                if r.value != text_at || end > u64::from(text_len) {
                    return Err(bad(format!(
                        "has the text {}..{end}, not from {text_at} of {text_len} bytes",
                        r.value
                    )));
                }
                text_at += r.text_len;
                let start = text_start + r.value as usize;
                let Ok(text) = std::str::from_utf8(&bytes[start..start + r.text_len as usize])
                else {
                    return Err(bad("has a text that is not UTF-8".to_string()));
                };
                if r.kind == RECORD_IDENT {
                    Tree::Ident(r.span, Cow::Borrowed(text))
                } else {
                    Tree::Literal(r.span, Cow::Borrowed(text))
                }
            }
            RECORD_PUNCT => {
                if r.reserved != 0 || r.value != 0 || r.text_len != 0 {
                    return Err(bad("has unused fields set".to_string()));
                }
                if r.code == 0 || r.code >= 0x80 {
                    return Err(bad(format!("is punctuation {}, not ASCII", r.code)));
                }
                if r.joint > 1 {
                    return Err(bad(format!("has the joint flag {}", r.joint)));
                }
                Tree::Punct(r.span, char::from(r.code), r.joint == 1)
            }
            kind => return Err(bad(format!("has the unknown kind {kind}"))),
        };
        let leaf = build(leaf)?;
        stack
            .last_mut()
            .expect("the root frame stays")
            .items
            .push(leaf);
    }
    if next != record_count {
        return Err(malformed(format!("record {next} is after the last tree")));
    }
    if text_at != text_len {
        return Err(malformed(format!(
            "{} text bytes after the last text",
            text_len - text_at
        )));
    }
    Ok(stack.pop().expect("the root frame stays").items)
}

#[cfg(test)]
struct Frame<T> {
    delimiter: Delimiter,
    span: u32,
    remaining: u32,
    items: Vec<T>,
}

#[cfg(test)]
impl<T> Frame<T> {
    /// `remaining` has been checked against the records left, so reserving
    /// it is bounded by the input's size.
    fn new(delimiter: Delimiter, span: u32, remaining: u32) -> Frame<T> {
        Frame {
            delimiter,
            span,
            remaining,
            items: Vec::with_capacity(remaining as usize),
        }
    }
}

pub(crate) const RECORD_GROUP: u8 = 0;
pub const RECORD_IDENT: u8 = 1;
pub const RECORD_IDENT_AGAIN: u8 = 2;
pub(crate) const RECORD_PUNCT: u8 = 3;
pub(crate) const RECORD_LITERAL: u8 = 4;

/// How deep the core nests output groups at most, so that the rebuild may
/// recurse.
pub(crate) const MAX_OUTPUT_DEPTH: usize = 512;

/// A span id with this bit set means the span located at the id, but
/// resolving names at the call site (`Span::resolved_at`).
pub(crate) const RESOLVED_AT_CALL_SITE: u32 = 1 << 31;

/// One tree (`BrevaneRecord`), input or output: a group (`code` its
/// delimiter, `value` its child count), an identifier's first use (`value`
/// and `text_len` the offset and length of its text), a later use of the same
/// text (`value` the number of the identifier repeated), punctuation (`code`
/// the character, `joint` its spacing) or a literal (`value`, `text_len` its
/// text).
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct Record {
    pub kind: u8,
    pub code: u8,
    pub joint: u8,
    pub reserved: u8,
    pub span: u32,
    pub value: u32,
    pub text_len: u32,
}

const HEADER_SIZE: usize = 16;
const RECORD_SIZE: usize = std::mem::size_of::<Record>();

/// The core's output with its header, sizes, alignment and text checked;
/// the records themselves are checked as [`build_output`] builds them.
pub struct Output<'a> {
    pub roots: u32,
    pub records: &'a [Record],
    pub idents: u32,
    pub text: &'a str,
}

fn malformed(what: String) -> String {
    format!("malformed output: {what}")
}

/// What is wrong with the output as a whole.
enum OutputFault {
    Truncated,
    Size(u64, usize),
    Unaligned,
    NotUtf8,
    Roots(u32, usize),
    Trailing(usize),
    Idents(u32, u32),
}

/// The message of an output fault. Out of line: the checks run once per
/// derive, and their code, cold each time, is shorter without the
/// formatting between them.
#[cold]
#[inline(never)]
fn output_fault(fault: OutputFault) -> String {
    malformed(match fault {
        OutputFault::Truncated => "truncated header".to_string(),
        OutputFault::Size(expected, len) => {
            format!("the header describes {expected} bytes, not {len}")
        }
        OutputFault::Unaligned => "the buffer is not aligned".to_string(),
        OutputFault::NotUtf8 => "the text is not UTF-8".to_string(),
        OutputFault::Roots(roots, records) => format!("{roots} roots in {records} records"),
        OutputFault::Trailing(i) => format!("record {i} is after the last tree"),
        OutputFault::Idents(header, records) => {
            format!("the header counts {header} identifiers, the records {records}")
        }
    })
}

/// Splits the output into its records and its text: sizes, alignment and
/// one UTF-8 validation of the whole text area.
pub fn split_output(bytes: &[u8]) -> Result<Output<'_>, String> {
    let [r0, r1, r2, r3, n0, n1, n2, n3, i0, i1, i2, i3, t0, t1, t2, t3, ..] = *bytes else {
        return Err(output_fault(OutputFault::Truncated));
    };
    let roots = u32::from_ne_bytes([r0, r1, r2, r3]);
    let count = u32::from_ne_bytes([n0, n1, n2, n3]) as usize;
    let idents = u32::from_ne_bytes([i0, i1, i2, i3]);
    let text_len = u32::from_ne_bytes([t0, t1, t2, t3]) as usize;
    let expected = HEADER_SIZE as u64 + count as u64 * RECORD_SIZE as u64 + text_len as u64;
    if expected != bytes.len() as u64 {
        return Err(output_fault(OutputFault::Size(expected, bytes.len())));
    }
    if bytes.as_ptr() as usize % std::mem::align_of::<Record>() != 0 {
        return Err(output_fault(OutputFault::Unaligned));
    }
    // SAFETY: the length check above puts `count` records after the header,
    // the alignment check makes them aligned, and any bytes are a valid
    // `Record` (plain integers). They live as long as `bytes`.
    let records = unsafe {
        std::slice::from_raw_parts(bytes.as_ptr().add(HEADER_SIZE) as *const Record, count)
    };
    let text = match std::str::from_utf8(&bytes[HEADER_SIZE + count * RECORD_SIZE..]) {
        Ok(text) => text,
        Err(_) => return Err(output_fault(OutputFault::NotUtf8)),
    };
    Ok(Output {
        roots,
        records,
        idents,
        text,
    })
}

/// What [`build_output`] makes of each checked record. Span ids are within
/// the table (the [`RESOLVED_AT_CALL_SITE`] bit aside), texts are non-empty,
/// and a repeated identifier's number is one already built.
pub(crate) trait Build {
    type Tree;
    type Stream: FromIterator<Self::Tree>;
    fn punct(&mut self, ch: u8, joint: bool, span: u32) -> Self::Tree;
    fn ident(&mut self, text: &str, span: u32) -> Self::Tree;
    fn ident_again(&mut self, number: u32, span: u32) -> Self::Tree;
    fn literal(&mut self, text: &str, span: u32) -> Self::Tree;
    fn group(&mut self, delimiter: u8, trees: Self::Stream, span: u32) -> Self::Tree;
}

/// Builds the output's trees, checking each record as it is built (kinds,
/// delimiters, punctuation, span ids against `span_count`, text bounds on
/// character boundaries, identifier numbers, counts and nesting within
/// [`MAX_OUTPUT_DEPTH`]), so the records are walked once. On the first
/// malformed record every level stops and the partial trees are dropped.
pub(crate) fn build_output<B: Build>(
    bytes: &[u8],
    span_count: usize,
    builder: &mut B,
) -> Result<B::Stream, String> {
    let output = split_output(bytes)?;
    if output.roots as usize > output.records.len() {
        return Err(output_fault(OutputFault::Roots(
            output.roots,
            output.records.len(),
        )));
    }
    let mut reading = Reading {
        records: output.records,
        rest: output.records,
        text: output.text,
        text_len: output.text.len(),
        // Ids are `u32`: a larger table names every id there is.
        span_count: u32::try_from(span_count).unwrap_or(u32::MAX),
        idents: 0,
        depth: 0,
        failed: false,
        error: String::new(),
        builder,
    };
    let stream: B::Stream = Trees {
        reading: &mut reading,
        remaining: output.roots,
    }
    .collect();
    if reading.failed {
        return Err(reading.error);
    }
    if !reading.rest.is_empty() {
        return Err(output_fault(OutputFault::Trailing(
            reading.records.len() - reading.rest.len(),
        )));
    }
    if reading.idents != output.idents {
        return Err(output_fault(OutputFault::Idents(
            output.idents,
            reading.idents,
        )));
    }
    Ok(stream)
}

/// The walk shared by every level: the records not read yet, the
/// identifiers built so far, the depth, and the first error.
struct Reading<'r, B> {
    /// Taken from the front by a slice pattern: a length check and no call,
    /// where indexing by a counter is a comparison, a bounds check and an
    /// overflow check.
    rest: &'r [Record],
    /// All of them, for the messages.
    records: &'r [Record],
    text: &'r str,
    /// `text.len()`, kept as a field: the method is a call.
    text_len: usize,
    span_count: u32,
    idents: u32,
    depth: usize,
    failed: bool,
    error: String,
    builder: &'r mut B,
}

/// What was wrong with the record just read. Fieldless, so that a check
/// in the walk is one call with a constant: the message is written from
/// the record, found again by its position.
#[derive(Clone, Copy)]
enum Fault {
    Span,
    Punct,
    Repeat,
    Text,
    Delimiter,
    Depth,
    Claims,
    Kind,
}

impl<B> Reading<'_, B> {
    /// Records the first error and leaves no records, so every level stops
    /// at its next tree; `false`, for the walk to stop. Out of line, so the
    /// walk keeps only a call per check.
    #[cold]
    #[inline(never)]
    fn fail(&mut self, fault: Fault) -> bool {
        // The record at fault is the last one read.
        let i = self.records.len() - self.rest.len() - 1;
        let message = self.describe(fault, i, self.records[i]);
        self.stop(message)
    }

    /// A stream owes `owed` more trees, but the records have ended (or an
    /// earlier fault has left none).
    #[cold]
    #[inline(never)]
    fn fail_owed(&mut self, owed: u32) -> bool {
        self.stop(format!("the records end with {owed} trees owed"))
    }

    fn stop(&mut self, message: String) -> bool {
        if !self.failed {
            self.failed = true;
            self.error = malformed(message);
        }
        self.rest = &[];
        false
    }

    fn describe(&self, fault: Fault, i: usize, r: Record) -> String {
        match fault {
            Fault::Span => format!(
                "record {i} names span {}, but the input has {} spans",
                r.span & !RESOLVED_AT_CALL_SITE,
                self.span_count
            ),
            Fault::Punct => format!(
                "record {i} is punctuation {} with joint flag {}",
                r.code, r.joint
            ),
            Fault::Repeat => format!(
                "record {i} repeats identifier {} of {}",
                r.value, self.idents
            ),
            Fault::Text => format!(
                "record {i} has the text {}..{} of {} bytes",
                r.value,
                u64::from(r.value) + u64::from(r.text_len),
                self.text_len
            ),
            Fault::Delimiter => format!("unknown delimiter {}", r.code),
            Fault::Depth => format!("groups nested more than {MAX_OUTPUT_DEPTH} levels deep"),
            Fault::Claims => format!(
                "record {i} claims {} trees, {} records are left",
                r.value,
                self.rest.len()
            ),
            Fault::Kind => format!("record {i} has the unknown kind {}", r.kind),
        }
    }
}

/// A record's text, or `None` if it is empty, out of the area (`len`
/// bytes) or not on character boundaries. The area is valid UTF-8, so two
/// byte checks replace `str::get`, several calls at opt-level 0.
#[inline(always)]
fn text_of(area: &str, len: usize, record: Record) -> Option<&str> {
    if record.text_len == 0 || u64::from(record.value) + u64::from(record.text_len) > len as u64 {
        return None;
    }
    let start = record.value as usize;
    let end = start + record.text_len as usize;
    let bytes = area.as_bytes();
    // A character starts at every byte but a continuation byte (0b10xx_xxxx).
    if (bytes[start] as i8) < -0x40 || (end < len && (bytes[end] as i8) < -0x40) {
        return None;
    }
    // A pointer cast rather than `get_unchecked`, whose precondition checks
    // are three calls at opt-level 0.
    let text = std::ptr::slice_from_raw_parts(bytes.as_ptr().wrapping_add(start), end - start);
    // SAFETY: `start..end` lies within `area` and both ends are on character
    // boundaries, checked above, so the bytes are UTF-8 borrowed from `area`.
    Some(unsafe { &*(text as *const str) })
}

/// The trees of one stream, checked and built as the stream collects them.
struct Trees<'w, 'r, B> {
    reading: &'w mut Reading<'r, B>,
    remaining: u32,
}

/// Checks and builds the next tree of `$trees`, a [`Trees`], and hands it to
/// `$emit`: `true`, or `false` at the end of the stream or on the first
/// malformed record. A macro, so that `for_each` (what collecting into a
/// `TokenStream` calls) runs it in its own loop and passes each tree straight
/// on: at opt-level 0 a call of `next` per tree, the default `for_each`'s
/// closures around it and each move of an `Option` cost more than the checks.
/// Every fault is one out-of-line call, which keeps the loop's code short.
macro_rules! next_tree {
    ($trees:expr, $emit:expr) => {
        'tree: {
            let trees = $trees;
            if trees.remaining == 0 {
                break 'tree false;
            }
            let reading = &mut *trees.reading;
            // After a fault no records are left, so every level stops here.
            let [record, ref rest @ ..] = *reading.rest else {
                break 'tree reading.fail_owed(trees.remaining);
            };
            reading.rest = rest;
            trees.remaining -= 1;
            if record.span & !RESOLVED_AT_CALL_SITE >= reading.span_count {
                break 'tree reading.fail(Fault::Span);
            }
            // Tests by frequency (half the trees are punctuation, a quarter
            // repeated identifiers): a `match` is a jump table, several
            // instructions more at opt-level 0. Each branch yields its tree
            // for the one call of `$emit`, whose code is long there.
            let tree = if record.kind == RECORD_PUNCT {
                // As `i8`, NUL and non-ASCII are one comparison.
                if record.code as i8 <= 0 || record.joint > 1 {
                    break 'tree reading.fail(Fault::Punct);
                }
                reading
                    .builder
                    .punct(record.code, record.joint == 1, record.span)
            } else if record.kind == RECORD_IDENT_AGAIN {
                if record.value >= reading.idents {
                    break 'tree reading.fail(Fault::Repeat);
                }
                reading.builder.ident_again(record.value, record.span)
            } else if record.kind == RECORD_IDENT || record.kind == RECORD_LITERAL {
                let Some(text) = text_of(reading.text, reading.text_len, record) else {
                    break 'tree reading.fail(Fault::Text);
                };
                if record.kind == RECORD_IDENT {
                    reading.idents += 1;
                    reading.builder.ident(text, record.span)
                } else {
                    reading.builder.literal(text, record.span)
                }
            } else if record.kind == RECORD_GROUP {
                if record.code > Delimiter::None as u8 {
                    break 'tree reading.fail(Fault::Delimiter);
                }
                if reading.depth == MAX_OUTPUT_DEPTH {
                    break 'tree reading.fail(Fault::Depth);
                }
                if record.value as usize > reading.rest.len() {
                    break 'tree reading.fail(Fault::Claims);
                }
                reading.depth += 1;
                let trees: B::Stream = Trees {
                    reading: &mut *reading,
                    remaining: record.value,
                }
                .collect();
                reading.depth -= 1;
                reading.builder.group(record.code, trees, record.span)
            } else {
                break 'tree reading.fail(Fault::Kind);
            };
            $emit(tree);
            true
        }
    };
}

impl<B: Build> Iterator for Trees<'_, '_, B> {
    type Item = B::Tree;

    fn size_hint(&self) -> (usize, Option<usize>) {
        // Exact unless a record turns out malformed: every count has been
        // checked against the records left, so no hint reserves more.
        (self.remaining as usize, Some(self.remaining as usize))
    }

    fn next(&mut self) -> Option<B::Tree> {
        let mut next = None;
        next_tree!(self, |tree| next = Some(tree));
        next
    }

    fn for_each<F: FnMut(B::Tree)>(mut self, mut f: F) {
        while next_tree!(&mut self, f) {}
    }
}

#[cfg(any(test, feature = "test-codec"))]
pub mod testing;
#[cfg(test)]
mod tests;
