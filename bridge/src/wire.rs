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
use std::fmt::{self, Display};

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
    records: Vec<[u8; RECORD_SIZE]>,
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
        out.extend_from_slice(records.as_flattened());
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
        self.records[slot][8..12].copy_from_slice(&count(n).to_ne_bytes());
    }

    /// An identifier or literal, its text written by `Display` straight into
    /// the text area.
    pub(crate) fn text(&mut self, kind: u8, span: u32, text: &dyn Display) {
        let start = count(self.text.len());
        if fmt::write(self, format_args!("{text}")).is_err() {
            unreachable!("writing to a buffer");
        }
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
        self.records.push(record.to_bytes());
        self.records.len() - 1
    }
}

/// A count or text offset as the layout holds it.
fn count(n: usize) -> u32 {
    if n > u32::MAX as usize {
        panic!("token stream too large for the wire format");
    }
    n as u32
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
        Record::from_bytes(&bytes[at..at + RECORD_SIZE])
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
pub(crate) const RECORD_SIZE: usize = 16;

impl Record {
    /// The record as `BrevaneRecord` lays it out: four bytes, then three
    /// words in the host's byte order.
    pub fn to_bytes(self) -> [u8; RECORD_SIZE] {
        let [s0, s1, s2, s3] = self.span.to_ne_bytes();
        let [v0, v1, v2, v3] = self.value.to_ne_bytes();
        let [t0, t1, t2, t3] = self.text_len.to_ne_bytes();
        [
            self.kind,
            self.code,
            self.joint,
            self.reserved,
            s0,
            s1,
            s2,
            s3,
            v0,
            v1,
            v2,
            v3,
            t0,
            t1,
            t2,
            t3,
        ]
    }

    #[cfg(test)]
    pub(crate) fn from_bytes(bytes: &[u8]) -> Record {
        let word = |at: usize| u32::from_ne_bytes(bytes[at..at + 4].try_into().unwrap());
        Record {
            kind: bytes[0],
            code: bytes[1],
            joint: bytes[2],
            reserved: bytes[3],
            span: word(4),
            value: word(8),
            text_len: word(12),
        }
    }
}

/// The output's records are read in place, as `Record`s: see `split_output`.
const _: () = assert!(std::mem::size_of::<Record>() == RECORD_SIZE);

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

/// Splits the output into its records and its text: sizes, alignment and
/// one UTF-8 validation of the whole text area.
pub fn split_output(bytes: &[u8]) -> Result<Output<'_>, String> {
    let Some((header, rest)) = bytes.split_first_chunk::<HEADER_SIZE>() else {
        return Err(malformed("truncated header".to_string()));
    };
    let word = |i: usize| u32::from_ne_bytes(header[4 * i..4 * i + 4].try_into().unwrap());
    let (roots, count, idents, text_len) = (word(0), word(1), word(2), word(3));
    let expected = HEADER_SIZE as u64 + u64::from(count) * RECORD_SIZE as u64 + u64::from(text_len);
    if expected != bytes.len() as u64 {
        return Err(malformed(format!(
            "the header describes {expected} bytes, not {}",
            bytes.len()
        )));
    }
    let (record_bytes, text) = rest.split_at(count as usize * RECORD_SIZE);
    if record_bytes
        .as_ptr()
        .align_offset(std::mem::align_of::<Record>())
        != 0
    {
        return Err(malformed("the buffer is not aligned".to_string()));
    }
    // SAFETY: `record_bytes` holds `count` whole records (the size check
    // above) at an address aligned for `Record` (the check just made), and
    // any 16 bytes are a valid `Record`: it is `repr(C)` plain integers, 16
    // bytes with no padding (asserted at compile time). The view borrows
    // `bytes`. Reading the records in place rather than decoding each one
    // saves 4 % of the instructions of a derive's expansion.
    let records = unsafe {
        std::slice::from_raw_parts(record_bytes.as_ptr().cast::<Record>(), count as usize)
    };
    let Ok(text) = std::str::from_utf8(text) else {
        return Err(malformed("the text is not UTF-8".to_string()));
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
///
/// The walk's steps per tree (`Trees::next`, `Reading::tree` and the
/// builder's methods) are `#[inline(always)]`, so that each stream is one
/// loop: proc macros are compiled without optimisation, and on 200 derives
/// those calls cost 6 % of the instructions of the macro expansion.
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
    let record_count = output.records.len();
    if output.roots as usize > record_count {
        return Err(malformed(format!(
            "{} roots in {record_count} records",
            output.roots
        )));
    }
    let mut reading = Reading {
        rest: output.records,
        record_count,
        text: output.text,
        // Ids are `u32`: a larger table names every id there is.
        span_count: u32::try_from(span_count).unwrap_or(u32::MAX),
        idents: 0,
        depth: 0,
        error: None,
        builder,
    };
    let stream = reading.stream(output.roots);
    if let Some(error) = reading.error {
        return Err(malformed(error));
    }
    if !reading.rest.is_empty() {
        return Err(malformed(format!(
            "record {} is after the last tree",
            record_count - reading.records_left()
        )));
    }
    if reading.idents != output.idents {
        return Err(malformed(format!(
            "the header counts {} identifiers, the records {}",
            output.idents, reading.idents
        )));
    }
    Ok(stream)
}

/// The walk shared by every level: the records not read yet, the
/// identifiers built so far, the depth, and the first error.
struct Reading<'r, B> {
    rest: &'r [Record],
    /// All of them, for the messages.
    record_count: usize,
    text: &'r str,
    span_count: u32,
    idents: u32,
    depth: usize,
    error: Option<String>,
    builder: &'r mut B,
}

impl<B: Build> Reading<'_, B> {
    /// The next `count` trees, as one stream.
    fn stream(&mut self, count: u32) -> B::Stream {
        Trees {
            reading: self,
            remaining: count,
        }
        .collect()
    }

    fn records_left(&self) -> usize {
        self.rest.len()
    }

    /// Checks and builds the tree of `record`, the last one read; `None`
    /// once a fault is recorded.
    #[inline(always)]
    fn tree(&mut self, record: Record) -> Option<B::Tree> {
        let span = record.span;
        if span & !RESOLVED_AT_CALL_SITE >= self.span_count {
            return self.fail(record, Fault::Span);
        }
        let tree = match record.kind {
            RECORD_PUNCT => {
                if record.code == 0 || record.code >= 0x80 || record.joint > 1 {
                    return self.fail(record, Fault::Punct);
                }
                self.builder.punct(record.code, record.joint == 1, span)
            }
            RECORD_IDENT_AGAIN => {
                if record.value >= self.idents {
                    return self.fail(record, Fault::Repeat);
                }
                self.builder.ident_again(record.value, span)
            }
            RECORD_IDENT | RECORD_LITERAL => {
                let Some(text) = text_of(self.text, record) else {
                    return self.fail(record, Fault::Text);
                };
                if record.kind == RECORD_IDENT {
                    self.idents += 1;
                    self.builder.ident(text, span)
                } else {
                    self.builder.literal(text, span)
                }
            }
            RECORD_GROUP => {
                if record.code > Delimiter::None as u8 {
                    return self.fail(record, Fault::Delimiter);
                }
                if self.depth == MAX_OUTPUT_DEPTH {
                    return self.fail(record, Fault::Depth);
                }
                if record.value as usize > self.records_left() {
                    return self.fail(record, Fault::Claims);
                }
                self.depth += 1;
                let trees = self.stream(record.value);
                self.depth -= 1;
                self.builder.group(record.code, trees, span)
            }
            _ => return self.fail(record, Fault::Kind),
        };
        Some(tree)
    }

    /// Records the first fault, with a message written from the record, and
    /// leaves no records, so that every level ends at its next tree. Out of
    /// line: the walk runs per tree, the messages once.
    #[cold]
    #[inline(never)]
    fn fail(&mut self, r: Record, fault: Fault) -> Option<B::Tree> {
        let i = self.record_count - self.records_left() - 1;
        let message = match fault {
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
                self.text.len()
            ),
            Fault::Delimiter => format!("unknown delimiter {}", r.code),
            Fault::Depth => format!("groups nested more than {MAX_OUTPUT_DEPTH} levels deep"),
            Fault::Claims => format!(
                "record {i} claims {} trees, {} records are left",
                r.value,
                self.records_left()
            ),
            Fault::Kind => format!("record {i} has the unknown kind {}", r.kind),
        };
        self.stop(message);
        None
    }

    fn stop(&mut self, message: String) {
        self.error.get_or_insert(message);
        self.rest = &[];
    }
}

/// What is wrong with a record.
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

/// A record's text, or `None` if it is empty, out of the area or not on
/// character boundaries.
fn text_of(area: &str, record: Record) -> Option<&str> {
    if record.text_len == 0 {
        return None;
    }
    let start = record.value as usize;
    area.get(start..start.checked_add(record.text_len as usize)?)
}

/// The trees of one stream, checked and built as the stream collects them.
/// After the first fault it ends, and so does every stream around it.
struct Trees<'w, 'r, B> {
    reading: &'w mut Reading<'r, B>,
    remaining: u32,
}

impl<B: Build> Iterator for Trees<'_, '_, B> {
    type Item = B::Tree;

    /// Exact unless a record turns out malformed. Every count has been
    /// checked against the records left, so what a stream reserves for its
    /// trees is bounded by the output's size.
    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.remaining as usize, Some(self.remaining as usize))
    }

    /// What collecting into a `TokenStream` calls: one loop, rather than the
    /// default's closures around `next`.
    fn for_each<F: FnMut(B::Tree)>(self, mut f: F) {
        for tree in self {
            f(tree);
        }
    }

    #[inline(always)]
    fn next(&mut self) -> Option<B::Tree> {
        if self.remaining == 0 {
            return None;
        }
        let reading = &mut *self.reading;
        // After a fault no records are left, so every level stops here.
        let [record, ref rest @ ..] = *reading.rest else {
            reading.stop(format!(
                "the records end with {} trees owed",
                self.remaining
            ));
            return None;
        };
        reading.rest = rest;
        self.remaining -= 1;
        reading.tree(record)
    }
}

#[cfg(any(test, feature = "test-codec"))]
pub mod testing;
#[cfg(test)]
mod tests;
