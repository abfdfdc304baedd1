//! The byte format in which token streams cross to the C++ core and back, the
//! same on both sides of the C ABI (see `cpp/include/brevane/core.h`):
//!
//! ```text
//! stream := u32 count, tree * count            (integers u32 little-endian)
//! tree   := 0 group   u8 delimiter, u32 span, u32 child_count, tree * child_count
//!         | 1 ident   u32 span, u32 len, text  (a raw identifier keeps its "r#")
//!         | 2 punct   u32 span, u8 char, u8 joint
//!         | 3 literal u32 span, u32 len, text
//! ```
//!
//! Both directions are iterative, so nesting depth never becomes stack depth.
//! The codec is generic over the caller's tree type through [`Tree`], one level
//! of a token tree, so the tests can run it without `proc_macro`.

use std::borrow::Cow;

const TAG_GROUP: u8 = 0;
const TAG_IDENT: u8 = 1;
const TAG_PUNCT: u8 = 2;
const TAG_LITERAL: u8 = 3;

/// The smallest tree record (punct: tag, span, char, joint). Every tree still
/// owed by an open count needs at least this many bytes.
const MIN_TREE_SIZE: u64 = 7;

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum Delimiter {
    Parenthesis = 0,
    Brace = 1,
    Bracket = 2,
    None = 3,
}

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
#[derive(Clone, Debug, PartialEq, Eq)]
pub(crate) enum Tree<'a, T> {
    Group(Delimiter, u32, Vec<T>),
    Ident(u32, Cow<'a, str>),
    Punct(u32, char, bool),
    Literal(u32, Cow<'a, str>),
}

/// Writes `roots` and, in pre-order, everything below them; `expand` opens one
/// caller tree into a [`Tree`].
pub(crate) fn encode<'a, T>(roots: Vec<T>, mut expand: impl FnMut(T) -> Tree<'a, T>) -> Vec<u8> {
    let mut out = Vec::new();
    put_u32(&mut out, count(roots.len()));
    let mut stack = vec![roots.into_iter()];
    while let Some(top) = stack.last_mut() {
        let Some(tree) = top.next() else {
            stack.pop();
            continue;
        };
        match expand(tree) {
            Tree::Group(delimiter, span, children) => {
                out.extend([TAG_GROUP, delimiter as u8]);
                put_u32(&mut out, span);
                put_u32(&mut out, count(children.len()));
                stack.push(children.into_iter());
            }
            Tree::Ident(span, text) => put_text(&mut out, TAG_IDENT, span, &text),
            Tree::Literal(span, text) => put_text(&mut out, TAG_LITERAL, span, &text),
            Tree::Punct(span, ch, joint) => {
                assert!(
                    ch.is_ascii() && ch != '\0',
                    "punctuation {ch:?} cannot cross the wire"
                );
                out.push(TAG_PUNCT);
                put_u32(&mut out, span);
                out.extend([ch as u8, u8::from(joint)]);
            }
        }
    }
    out
}

fn count(n: usize) -> u32 {
    u32::try_from(n).expect("token stream too large for the wire format")
}

fn put_u32(out: &mut Vec<u8>, value: u32) {
    out.extend(value.to_le_bytes());
}

fn put_text(out: &mut Vec<u8>, tag: u8, span: u32, text: &str) {
    out.push(tag);
    put_u32(out, span);
    put_u32(out, count(text.len()));
    out.extend(text.as_bytes());
}

/// Reads a whole buffer; `build` turns each tree, children first, into the
/// caller's type. Malformed bytes and `build` failures end it with a message.
pub(crate) fn decode<'a, T>(
    bytes: &'a [u8],
    mut build: impl FnMut(Tree<'a, T>) -> Result<T, String>,
) -> Result<Vec<T>, String> {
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
        reader.owed -= 1;
        match reader.record()? {
            Record::Open(delimiter, span, children) => {
                reader
                    .owe(children)
                    .ok_or_else(|| reader.error(&format!("a group claims {children} trees")))?;
                stack.push(Frame::new(delimiter, span, children));
            }
            Record::Leaf(leaf) => {
                let leaf = build(leaf)?;
                top.items.push(leaf);
            }
        }
    }
    if reader.pos != bytes.len() {
        return Err(reader.error("trailing bytes after the stream"));
    }
    Ok(stack.pop().expect("the root frame stays").items)
}

/// A group's header, whose children follow, or a whole leaf.
enum Record<'a, T> {
    Open(Delimiter, u32, u32),
    Leaf(Tree<'a, T>),
}

struct Frame<T> {
    delimiter: Delimiter,
    span: u32,
    remaining: u32,
    items: Vec<T>,
}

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

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    /// Trees that the open frames still owe.
    owed: u64,
}

impl<'a> Reader<'a> {
    fn error(&self, what: &str) -> String {
        format!("malformed token buffer at byte {}: {what}", self.pos)
    }

    fn take(&mut self, n: usize) -> Option<&'a [u8]> {
        let slice = self.bytes.get(self.pos..self.pos.checked_add(n)?)?;
        self.pos += n;
        Some(slice)
    }

    fn u8(&mut self) -> Option<u8> {
        self.take(1).map(|b| b[0])
    }

    fn u32(&mut self) -> Option<u32> {
        self.take(4)
            .map(|b| u32::from_le_bytes([b[0], b[1], b[2], b[3]]))
    }

    fn owe(&mut self, count: u32) -> Option<()> {
        let owed = self.owed + u64::from(count);
        let left = (self.bytes.len() - self.pos) as u64;
        (owed * MIN_TREE_SIZE <= left).then(|| self.owed = owed)
    }

    fn record<T>(&mut self) -> Result<Record<'a, T>, String> {
        match self
            .u8()
            .ok_or_else(|| self.error("truncated tree record"))?
        {
            TAG_GROUP => self.group(),
            TAG_IDENT => {
                let (span, text) = self.text("identifier")?;
                Ok(Record::Leaf(Tree::Ident(span, text)))
            }
            TAG_LITERAL => {
                let (span, text) = self.text("literal")?;
                Ok(Record::Leaf(Tree::Literal(span, text)))
            }
            TAG_PUNCT => self.punct(),
            tag => Err(self.error(&format!("unknown tree tag {tag}"))),
        }
    }

    fn group<T>(&mut self) -> Result<Record<'a, T>, String> {
        let record = self
            .u8()
            .and_then(|delimiter| Some((delimiter, self.u32()?, self.u32()?)));
        let (delimiter, span, children) =
            record.ok_or_else(|| self.error("truncated group record"))?;
        let delimiter = Delimiter::ALL
            .get(usize::from(delimiter))
            .ok_or_else(|| self.error(&format!("unknown delimiter {delimiter}")))?;
        Ok(Record::Open(*delimiter, span, children))
    }

    fn text(&mut self, kind: &str) -> Result<(u32, Cow<'a, str>), String> {
        let record = self.u32().and_then(|span| {
            let len = self.u32()?;
            Some((span, self.take(len as usize)?))
        });
        let (span, text) = record.ok_or_else(|| self.error(&format!("truncated {kind} record")))?;
        if text.is_empty() {
            return Err(self.error(&format!("empty {kind}")));
        }
        let text =
            std::str::from_utf8(text).map_err(|_| self.error(&format!("{kind} is not UTF-8")))?;
        Ok((span, Cow::Borrowed(text)))
    }

    fn punct<T>(&mut self) -> Result<Record<'a, T>, String> {
        let record = self
            .u32()
            .and_then(|span| Some((span, self.u8()?, self.u8()?)));
        let (span, ch, joint) = record.ok_or_else(|| self.error("truncated punctuation record"))?;
        if ch == 0 || !ch.is_ascii() {
            return Err(self.error(&format!("punctuation character {ch} is not ASCII")));
        }
        if joint > 1 {
            return Err(self.error(&format!("joint flag {joint}")));
        }
        Ok(Record::Leaf(Tree::Punct(span, char::from(ch), joint == 1)))
    }
}

#[cfg(test)]
pub(crate) mod tests;
