//! The formats in which token streams cross the C ABI to the C++ core and
//! back (see `cpp/include/brevane/core.h`).
//!
//! The input is a byte stream of variable-length records:
//!
//! ```text
//! stream := u32 count, tree * count            (integers u32 little-endian)
//! tree   := 0 group   u8 delimiter, u32 span, u32 child_count, tree * child_count
//!         | 1 ident   u32 span, u32 len, text  (a raw identifier keeps its "r#")
//!         | 2 punct   u32 span, u8 char, u8 joint
//!         | 3 literal u32 span, u32 len, text
//! ```
//!
//! [`Writer`] appends records; the tests' whole-stream codec over [`Tree`]
//! sits on it and on [`Reader`].
//!
//! The output is laid out for plain loads, since proc macros are built at
//! opt-level 0 where every std helper is a call: a header, fixed-size
//! [`OutputRecord`]s in pre-order, then one text area. [`split_output`]
//! checks the sizes and the text (one UTF-8 validation for all of it), and
//! [`build_output`] checks each record as it builds it, in a single walk.

#[cfg(test)]
use std::borrow::Cow;

const TAG_GROUP: u8 = 0;
pub(crate) const TAG_IDENT: u8 = 1;
const TAG_PUNCT: u8 = 2;
pub(crate) const TAG_LITERAL: u8 = 3;

/// The smallest tree record (punct: tag, span, char, joint). Every tree still
/// owed by an open count needs at least this many bytes.
#[cfg(test)]
const MIN_TREE_SIZE: u64 = 7;

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum Delimiter {
    Parenthesis = 0,
    Brace = 1,
    Bracket = 2,
    None = 3,
}

#[cfg(test)]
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
#[cfg(test)]
#[derive(Clone, Debug, PartialEq, Eq)]
pub(crate) enum Tree<'a, T> {
    Group(Delimiter, u32, Vec<T>),
    Ident(u32, Cow<'a, str>),
    Punct(u32, char, bool),
    Literal(u32, Cow<'a, str>),
}

/// Appends records to a buffer. Counts may be written as a placeholder and
/// filled in later, so a walk never needs to know a stream's length up front.
///
/// Proc macros are built at opt-level 0, where every `Vec` method is a call
/// with its own precondition checks: records are stored byte by byte through
/// builtin indexing into a boxed slice (a bounds check each, no call), which
/// grows by doubling, rarely.
pub(crate) struct Writer {
    buf: Box<[u8]>,
    len: usize,
    /// `buf.len()`, kept as a field: the method is a call.
    cap: usize,
}

impl Writer {
    pub(crate) fn with_capacity(capacity: usize) -> Writer {
        let cap = capacity.max(16);
        Writer {
            buf: vec![0; cap].into_boxed_slice(),
            len: 0,
            cap,
        }
    }

    /// The bytes written.
    pub(crate) fn finish(self) -> Vec<u8> {
        let mut out = self.buf.into_vec();
        out.truncate(self.len);
        out
    }

    /// Room for `n` more bytes.
    fn reserve(&mut self, n: usize) {
        if self.cap - self.len < n {
            self.grow(n);
        }
    }

    #[cold]
    fn grow(&mut self, n: usize) {
        let needed = self.len.checked_add(n).expect("token buffer too large");
        let cap = needed.max(self.cap * 2);
        let mut buf = vec![0; cap].into_boxed_slice();
        buf[..self.len].copy_from_slice(&self.buf[..self.len]);
        self.buf = buf;
        self.cap = cap;
    }

    /// Stores `value` little-endian at `at`, which the caller has reserved.
    fn put_u32(&mut self, at: usize, value: u32) {
        self.buf[at] = value as u8;
        self.buf[at + 1] = (value >> 8) as u8;
        self.buf[at + 2] = (value >> 16) as u8;
        self.buf[at + 3] = (value >> 24) as u8;
    }

    /// Reserves a count and returns where it is, for [`Writer::set_count`].
    pub(crate) fn count_slot(&mut self) -> usize {
        self.reserve(4);
        let at = self.len;
        self.put_u32(at, 0);
        self.len = at + 4;
        at
    }

    pub(crate) fn set_count(&mut self, slot: usize, n: usize) {
        if n > u32::MAX as usize {
            panic!("token stream too large for the wire format");
        }
        self.put_u32(slot, n as u32);
    }

    /// A group header; its child count goes in the returned slot.
    pub(crate) fn group(&mut self, delimiter: Delimiter, span: u32) -> usize {
        self.reserve(10);
        let at = self.len;
        self.buf[at] = TAG_GROUP;
        self.buf[at + 1] = delimiter as u8;
        self.put_u32(at + 2, span);
        self.put_u32(at + 6, 0);
        self.len = at + 10;
        at + 6
    }

    /// Starts an identifier or literal whose text the caller appends
    /// (straight from `Display`, with no string in between); its length goes
    /// in the returned slot, see [`Writer::end_text`].
    pub(crate) fn begin_text(&mut self, tag: u8, span: u32) -> usize {
        self.reserve(9);
        let at = self.len;
        self.buf[at] = tag;
        self.put_u32(at + 1, span);
        self.len = at + 9;
        at + 5
    }

    pub(crate) fn end_text(&mut self, slot: usize) {
        let len = self.len - slot - 4;
        self.set_count(slot, len);
    }

    pub(crate) fn punct(&mut self, span: u32, ch: char, joint: bool) {
        if !ch.is_ascii() || ch == '\0' {
            panic!("punctuation {ch:?} cannot cross the wire");
        }
        self.reserve(7);
        let at = self.len;
        self.buf[at] = TAG_PUNCT;
        self.put_u32(at + 1, span);
        self.buf[at + 5] = ch as u8;
        self.buf[at + 6] = joint as u8;
        self.len = at + 7;
    }
}

impl std::fmt::Write for Writer {
    fn write_str(&mut self, s: &str) -> std::fmt::Result {
        let bytes = s.as_bytes();
        let n = bytes.len();
        self.reserve(n);
        // A byte loop with builtin indexing: texts are short, and a slice
        // copy is several calls at opt-level 0.
        let at = self.len;
        let mut i = 0;
        while i < n {
            self.buf[at + i] = bytes[i];
            i += 1;
        }
        self.len = at + n;
        Ok(())
    }
}

/// Writes `roots` and, in pre-order, everything below them; `expand` opens one
/// caller tree into a [`Tree`].
#[cfg(test)]
pub(crate) fn encode<'a, T>(roots: Vec<T>, mut expand: impl FnMut(T) -> Tree<'a, T>) -> Vec<u8> {
    use std::fmt::Write as _;
    let mut writer = Writer::with_capacity(64);
    let slot = writer.count_slot();
    writer.set_count(slot, roots.len());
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
            Tree::Ident(span, text) => {
                let slot = writer.begin_text(TAG_IDENT, span);
                writer.write_str(&text).expect("writing to a buffer");
                writer.end_text(slot);
            }
            Tree::Literal(span, text) => {
                let slot = writer.begin_text(TAG_LITERAL, span);
                writer.write_str(&text).expect("writing to a buffer");
                writer.end_text(slot);
            }
            Tree::Punct(span, ch, joint) => writer.punct(span, ch, joint),
        }
    }
    writer.finish()
}

/// Reads a whole buffer; `build` turns each tree, children first, into the
/// caller's type. Malformed bytes and `build` failures end it with a message.
#[cfg(test)]
pub(crate) fn decode<'a, T>(
    bytes: &'a [u8],
    mut build: impl FnMut(Tree<'a, T>) -> Result<T, String>,
) -> Result<Vec<T>, String> {
    let (mut reader, count) = Reader::new(bytes)?;
    let mut stack = vec![Frame::new(Delimiter::None, 0, count)];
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
        let leaf = match reader.record()? {
            Record::Open(delimiter, span, children) => {
                stack.push(Frame::new(delimiter, span, children));
                continue;
            }
            Record::Ident(span, text) => Tree::Ident(span, Cow::Borrowed(text)),
            Record::Punct(span, ch, joint) => Tree::Punct(span, ch, joint),
            Record::Literal(span, text) => Tree::Literal(span, Cow::Borrowed(text)),
        };
        let leaf = build(leaf)?;
        top.items.push(leaf);
    }
    reader.finish()?;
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
    /// `remaining` has been checked against the bytes left, so reserving it is
    /// bounded by the input's size.
    fn new(delimiter: Delimiter, span: u32, remaining: u32) -> Frame<T> {
        Frame {
            delimiter,
            span,
            remaining,
            items: Vec::with_capacity(remaining as usize),
        }
    }
}

/// A little-endian `u32` from four bytes, as an expression: no call at
/// opt-level 0.
#[cfg(test)]
macro_rules! le_u32 {
    ($b0:expr, $b1:expr, $b2:expr, $b3:expr) => {
        $b0 as u32 | ($b1 as u32) << 8 | ($b2 as u32) << 16 | ($b3 as u32) << 24
    };
}

/// One record as it lies in the buffer: a group's header (delimiter, span,
/// child count), whose children follow, or a whole leaf.
#[cfg(test)]
#[derive(Clone, Copy, Debug)]
pub(crate) enum Record<'a> {
    Open(Delimiter, u32, u32),
    Ident(u32, &'a str),
    Punct(u32, char, bool),
    Literal(u32, &'a str),
}

/// Reads records in pre-order. It keeps count of the trees that open groups
/// still owe, so a count larger than the bytes left is rejected before anyone
/// reserves memory for it; the caller does the nesting.
#[cfg(test)]
pub(crate) struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    /// Trees that the open frames still owe.
    owed: u64,
}

#[cfg(test)]
impl<'a> Reader<'a> {
    /// A reader after the stream's count, and the count.
    pub(crate) fn new(bytes: &'a [u8]) -> Result<(Reader<'a>, u32), String> {
        let mut reader = Reader {
            bytes,
            pos: 0,
            owed: 0,
        };
        let count = reader
            .u32()
            .ok_or_else(|| reader.error("truncated stream count"))?;
        reader
            .owe(count)
            .ok_or_else(|| reader.error(&format!("the stream claims {count} trees")))?;
        Ok((reader, count))
    }

    /// Checks that the whole buffer has been read.
    pub(crate) fn finish(&self) -> Result<(), String> {
        if self.pos != self.bytes.len() {
            return Err(self.error("trailing bytes after the stream"));
        }
        Ok(())
    }

    /// The next record; only called while some open count still owes a tree.
    ///
    /// Proc macros are built at opt-level 0, where every index, helper and
    /// `?` is a call: the common case is matched with slice patterns, which
    /// compile to plain loads, and anything short or invalid takes the
    /// careful path, which says what is wrong.
    pub(crate) fn record(&mut self) -> Result<Record<'a>, String> {
        match self.quick_record() {
            Some(record) => Ok(record),
            None => self.careful_record(),
        }
    }

    /// A well-formed record read without helpers, or `None` (nothing
    /// consumed) for the careful path to report.
    pub(crate) fn quick_record(&mut self) -> Option<Record<'a>> {
        let rest = &self.bytes[self.pos..];
        match *rest {
            [TAG_PUNCT, s0, s1, s2, s3, ch, joint, ..] if ch != 0 && ch < 0x80 && joint <= 1 => {
                self.owed -= 1;
                self.pos += 7;
                Some(Record::Punct(
                    le_u32!(s0, s1, s2, s3),
                    ch as char,
                    joint == 1,
                ))
            }
            [tag @ (TAG_IDENT | TAG_LITERAL), s0, s1, s2, s3, l0, l1, l2, l3, ref text @ ..] => {
                let len = le_u32!(l0, l1, l2, l3) as usize;
                if len == 0 || len > text.len() {
                    return None;
                }
                let text = std::str::from_utf8(&text[..len]).ok()?;
                self.owed -= 1;
                self.pos += 9 + len;
                let span = le_u32!(s0, s1, s2, s3);
                Some(if tag == TAG_IDENT {
                    Record::Ident(span, text)
                } else {
                    Record::Literal(span, text)
                })
            }
            [TAG_GROUP, delimiter @ 0..=3, s0, s1, s2, s3, c0, c1, c2, c3, ..] => {
                let children = le_u32!(c0, c1, c2, c3);
                // What the children owe is checked against the bytes after
                // this header, and this tree no longer owes anything.
                let owed = self.owed - 1 + u64::from(children);
                if owed * MIN_TREE_SIZE > (rest.len() - 10) as u64 {
                    return None;
                }
                self.owed = owed;
                self.pos += 10;
                let delimiter = match delimiter {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                Some(Record::Open(delimiter, le_u32!(s0, s1, s2, s3), children))
            }
            _ => None,
        }
    }

    /// The record that [`Reader::quick_record`] turned down, or what is
    /// wrong with it.
    pub(crate) fn careful_record(&mut self) -> Result<Record<'a>, String> {
        self.owed -= 1;
        match self
            .u8()
            .ok_or_else(|| self.error("truncated tree record"))?
        {
            TAG_GROUP => self.group(),
            TAG_IDENT => {
                let (span, text) = self.text("identifier")?;
                Ok(Record::Ident(span, text))
            }
            TAG_LITERAL => {
                let (span, text) = self.text("literal")?;
                Ok(Record::Literal(span, text))
            }
            TAG_PUNCT => self.punct(),
            tag => Err(self.error(&format!("unknown tree tag {tag}"))),
        }
    }

    fn error(&self, what: &str) -> String {
        format!("malformed token buffer at byte {}: {what}", self.pos)
    }

    fn take(&mut self, n: usize) -> Option<&'a [u8]> {
        let slice = self.bytes.get(self.pos..self.pos.checked_add(n)?)?;
        self.pos += n;
        Some(slice)
    }

    fn u8(&mut self) -> Option<u8> {
        let byte = *self.bytes.get(self.pos)?;
        self.pos += 1;
        Some(byte)
    }

    fn u32(&mut self) -> Option<u32> {
        let b = self.take(4)?;
        Some(u32::from_le_bytes([b[0], b[1], b[2], b[3]]))
    }

    fn owe(&mut self, count: u32) -> Option<()> {
        let owed = self.owed + u64::from(count);
        let left = (self.bytes.len() - self.pos) as u64;
        if owed * MIN_TREE_SIZE > left {
            return None;
        }
        self.owed = owed;
        Some(())
    }

    fn group(&mut self) -> Result<Record<'a>, String> {
        let record = self
            .u8()
            .and_then(|delimiter| Some((delimiter, self.u32()?, self.u32()?)));
        let Some((delimiter, span, children)) = record else {
            return Err(self.error("truncated group record"));
        };
        let Some(delimiter) = Delimiter::ALL.get(usize::from(delimiter)) else {
            return Err(self.error(&format!("unknown delimiter {delimiter}")));
        };
        if self.owe(children).is_none() {
            return Err(self.error(&format!("a group claims {children} trees")));
        }
        Ok(Record::Open(*delimiter, span, children))
    }

    fn text(&mut self, kind: &str) -> Result<(u32, &'a str), String> {
        let record = self.u32().and_then(|span| {
            let len = self.u32()?;
            Some((span, self.take(len as usize)?))
        });
        let Some((span, text)) = record else {
            return Err(self.error(&format!("truncated {kind} record")));
        };
        if text.is_empty() {
            return Err(self.error(&format!("empty {kind}")));
        }
        match std::str::from_utf8(text) {
            Ok(text) => Ok((span, text)),
            Err(_) => Err(self.error(&format!("{kind} is not UTF-8"))),
        }
    }

    fn punct(&mut self) -> Result<Record<'a>, String> {
        let record = self
            .u32()
            .and_then(|span| Some((span, self.u8()?, self.u8()?)));
        let Some((span, ch, joint)) = record else {
            return Err(self.error("truncated punctuation record"));
        };
        if ch == 0 || !ch.is_ascii() {
            return Err(self.error(&format!("punctuation character {ch} is not ASCII")));
        }
        if joint > 1 {
            return Err(self.error(&format!("joint flag {joint}")));
        }
        Ok(Record::Punct(span, char::from(ch), joint == 1))
    }
}

pub(crate) const RECORD_GROUP: u8 = 0;
pub(crate) const RECORD_IDENT: u8 = 1;
pub(crate) const RECORD_IDENT_AGAIN: u8 = 2;
pub(crate) const RECORD_PUNCT: u8 = 3;
pub(crate) const RECORD_LITERAL: u8 = 4;

/// How deep the core nests output groups at most, so that the rebuild may
/// recurse.
pub(crate) const MAX_OUTPUT_DEPTH: usize = 512;

/// A span id with this bit set means the span located at the id, but
/// resolving names at the call site (`Span::resolved_at`).
pub(crate) const RESOLVED_AT_CALL_SITE: u32 = 1 << 31;

/// One output tree (`BrevaneRecord`): a group (`a` delimiter, `x` child
/// count), an identifier's first use (`x`, `y` offset and length of its text),
/// a later use of the same text (`x` the number of the first), punctuation
/// (`a` character, `b` joint) or a literal (`x`, `y` its text).
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub(crate) struct OutputRecord {
    pub(crate) kind: u8,
    pub(crate) a: u8,
    pub(crate) b: u8,
    pub(crate) reserved: u8,
    pub(crate) span: u32,
    pub(crate) x: u32,
    pub(crate) y: u32,
}

const HEADER_SIZE: usize = 16;
const RECORD_SIZE: usize = std::mem::size_of::<OutputRecord>();

/// The core's output with its header, sizes, alignment and text checked;
/// the records themselves are checked as [`build_output`] builds them.
pub(crate) struct Output<'a> {
    pub(crate) roots: u32,
    pub(crate) records: &'a [OutputRecord],
    pub(crate) idents: u32,
    pub(crate) text: &'a str,
}

fn malformed(what: String) -> String {
    format!("malformed output: {what}")
}

/// Splits the output into its records and its text: sizes, alignment and
/// one UTF-8 validation of the whole text area.
pub(crate) fn split_output(bytes: &[u8]) -> Result<Output<'_>, String> {
    let [r0, r1, r2, r3, n0, n1, n2, n3, i0, i1, i2, i3, t0, t1, t2, t3, ..] = *bytes else {
        return Err(malformed("truncated header".to_string()));
    };
    let roots = u32::from_ne_bytes([r0, r1, r2, r3]);
    let count = u32::from_ne_bytes([n0, n1, n2, n3]) as usize;
    let idents = u32::from_ne_bytes([i0, i1, i2, i3]);
    let text_len = u32::from_ne_bytes([t0, t1, t2, t3]) as usize;
    let expected = HEADER_SIZE as u64 + count as u64 * RECORD_SIZE as u64 + text_len as u64;
    if expected != bytes.len() as u64 {
        return Err(malformed(format!(
            "the header describes {expected} bytes, not {}",
            bytes.len()
        )));
    }
    if bytes.as_ptr() as usize % std::mem::align_of::<OutputRecord>() != 0 {
        return Err(malformed("the buffer is not aligned".to_string()));
    }
    // SAFETY: the length check above puts `count` records after the header,
    // the alignment check makes them aligned, and any bytes are a valid
    // `OutputRecord` (plain integers). They live as long as `bytes`.
    let records = unsafe {
        std::slice::from_raw_parts(
            bytes.as_ptr().add(HEADER_SIZE) as *const OutputRecord,
            count,
        )
    };
    let text = match std::str::from_utf8(&bytes[HEADER_SIZE + count * RECORD_SIZE..]) {
        Ok(text) => text,
        Err(_) => return Err(malformed("the text is not UTF-8".to_string())),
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
        return Err(malformed(format!(
            "{} roots in {} records",
            output.roots,
            output.records.len()
        )));
    }
    let mut reading = Reading {
        records: output.records,
        text: output.text,
        next: 0,
        span_count,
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
    if reading.next != output.records.len() {
        return Err(malformed(format!(
            "record {} is after the last tree",
            reading.next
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

/// The walk shared by every level: the records, the next one, the
/// identifiers built so far, the depth, and the first error.
struct Reading<'r, B> {
    records: &'r [OutputRecord],
    text: &'r str,
    next: usize,
    span_count: usize,
    idents: u32,
    depth: usize,
    failed: bool,
    error: String,
    builder: &'r mut B,
}

impl<B> Reading<'_, B> {
    fn fail<T>(&mut self, what: String) -> Option<T> {
        self.failed = true;
        self.error = malformed(what);
        None
    }
}

/// A record's text, or `None` if it is empty, out of the area or not on
/// character boundaries.
fn text_of(area: &str, record: OutputRecord) -> Option<&str> {
    if record.y == 0 {
        return None;
    }
    let start = record.x as usize;
    let end = start.checked_add(record.y as usize)?;
    area.get(start..end)
}

/// The trees of one stream, checked and built as the stream collects them.
struct Trees<'w, 'r, B> {
    reading: &'w mut Reading<'r, B>,
    remaining: u32,
}

impl<B: Build> Iterator for Trees<'_, '_, B> {
    type Item = B::Tree;

    fn size_hint(&self) -> (usize, Option<usize>) {
        // Exact unless a record turns out malformed: every count has been
        // checked against the records left, so no hint reserves more.
        (self.remaining as usize, Some(self.remaining as usize))
    }

    fn next(&mut self) -> Option<B::Tree> {
        let reading = &mut *self.reading;
        if self.remaining == 0 || reading.failed {
            return None;
        }
        let i = reading.next;
        if i >= reading.records.len() {
            return reading.fail(format!(
                "the records end with {} trees owed",
                self.remaining
            ));
        }
        self.remaining -= 1;
        let record = reading.records[i];
        reading.next = i + 1;
        if (record.span & !RESOLVED_AT_CALL_SITE) as usize >= reading.span_count {
            return reading.fail(format!(
                "record {i} names span {}, but the input has {} spans",
                record.span & !RESOLVED_AT_CALL_SITE,
                reading.span_count
            ));
        }
        let tree = match record.kind {
            RECORD_PUNCT => {
                if record.a == 0 || record.a >= 0x80 || record.b > 1 {
                    return reading.fail(format!(
                        "record {i} is punctuation {} with joint flag {}",
                        record.a, record.b
                    ));
                }
                reading.builder.punct(record.a, record.b == 1, record.span)
            }
            RECORD_IDENT_AGAIN => {
                if record.x >= reading.idents {
                    return reading.fail(format!(
                        "record {i} repeats identifier {} of {}",
                        record.x, reading.idents
                    ));
                }
                reading.builder.ident_again(record.x, record.span)
            }
            RECORD_IDENT | RECORD_LITERAL => {
                let Some(text) = text_of(reading.text, record) else {
                    return reading.fail(format!(
                        "record {i} has the text {}..{} of {} bytes",
                        record.x,
                        u64::from(record.x) + u64::from(record.y),
                        reading.text.len()
                    ));
                };
                if record.kind == RECORD_IDENT {
                    reading.idents += 1;
                    reading.builder.ident(text, record.span)
                } else {
                    reading.builder.literal(text, record.span)
                }
            }
            RECORD_GROUP => {
                if record.a > Delimiter::None as u8 {
                    return reading.fail(format!("unknown delimiter {}", record.a));
                }
                if reading.depth == MAX_OUTPUT_DEPTH {
                    return reading.fail(format!(
                        "groups nested more than {MAX_OUTPUT_DEPTH} levels deep"
                    ));
                }
                if record.x as usize > reading.records.len() - reading.next {
                    return reading.fail(format!(
                        "record {i} claims {} trees, {} records are left",
                        record.x,
                        reading.records.len() - reading.next
                    ));
                }
                reading.depth += 1;
                let trees: B::Stream = Trees {
                    reading: &mut *reading,
                    remaining: record.x,
                }
                .collect();
                reading.depth -= 1;
                reading.builder.group(record.a, trees, record.span)
            }
            kind => return reading.fail(format!("record {i} has the unknown kind {kind}")),
        };
        Some(tree)
    }
}

#[cfg(test)]
pub(crate) mod tests;
