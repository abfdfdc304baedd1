//! What the tests of this crate and of the crate that links the core share:
//! the malformed output vectors and a dump of an output built through
//! [`build_output`] (by `next` and by `for_each`, which must agree).

use super::{build_output, Build, Delimiter};

pub fn from_hex(hex: &str) -> Vec<u8> {
    (0..hex.len() / 2)
        .map(|i| u8::from_str_radix(&hex[2 * i..2 * i + 2], 16).expect("hex"))
        .collect()
}

// Shared with impl/cpp/tests/wire_test.cpp: rejected with the same messages.
pub const MALFORMED_CASES: &[(&str, &str, &str)] = &[
    ("no header", "", "truncated header"),
    ("short header", "01000000", "truncated header"),
    ("records beyond the bytes", "01000000010000000000000000000000", "the header describes 32 bytes, not 16"),
    ("reserved header field", "00000000000000000000000007000000", "the header's reserved field is 7"),
    ("roots beyond the records", "02000000010000000000000000000000033b0000000000000000000000000000", "the stream claims 2 trees in 1 records"),
    ("bad kind", "0100000001000000000000000000000002000000010000000000000000000000", "record 0 has the unknown kind 2"),
    ("bad delimiter", "0100000001000000000000000000000000040000010000000000000000000000", "record 0 has the unknown delimiter 4"),
    ("group count beyond the records", "010000000100000000000000000000000000000001000000ffffffff00000000", "record 0 claims 4294967295 trees, 0 records are left"),
    ("children owed beyond the records", "0100000002000000000000000000000000000000010000000200000000000000033d0000020000000000000000000000", "record 0 claims 2 trees, 1 records are left"),
    ("unused field", "01000000010000000000000000000000033b0000010000000000000001000000", "record 0 has unused fields set"),
    ("empty literal", "0100000001000000000000000000000004000000010000000000000000000000", "record 0 has an empty text"),
    ("text out of place", "01000000010000000200000000000000010000000100000001000000010000006162", "record 0 has the text 1..2, not from 0 of 2 bytes"),
    ("text beyond the area", "010000000100000001000000000000000100000001000000000000000500000061", "record 0 has the text 0..5, not from 0 of 1 bytes"),
    ("non-ASCII punctuation", "0100000001000000000000000000000003c30000010000000000000000000000", "record 0 is punctuation 195, not ASCII"),
    ("NUL punctuation", "0100000001000000000000000000000003000000010000000000000000000000", "record 0 is punctuation 0, not ASCII"),
    ("joint flag", "01000000010000000000000000000000032c0200010000000000000000000000", "record 0 has the joint flag 2"),
    ("trailing records", "00000000010000000000000000000000033b0000000000000000000000000000", "record 0 is after the last tree"),
    ("trailing text", "0000000000000000010000000000000061", "1 text bytes after the last text"),
    ("identifier not UTF-8", "0100000001000000010000000000000001000000010000000000000001000000ff", "record 0 has a text that is not UTF-8"),
    ("literal not UTF-8", "0100000001000000030000000000000004000000010000000000000003000000228022", "record 0 has a text that is not UTF-8"),
    ("sequence split across texts", "020000000200000002000000000000000100000001000000000000000100000001000000020000000100000001000000c3a9", "record 0 has a text that is not UTF-8"),
];

pub fn malformed_cases() -> impl Iterator<Item = (&'static str, Vec<u8>, &'static str)> {
    MALFORMED_CASES
        .iter()
        .map(|&(name, hex, message)| (name, from_hex(hex), message))
}

/// Every tree of a checked output in pre-order, as `text@span` (a group as
/// its delimiter), with repeated identifiers resolved to their first use.
/// Built twice, with each group's trees taken by `next` and by `for_each`
/// (what the compiler's `TokenStream` takes them by): both must agree.
pub fn output_dump(bytes: &[u8], span_count: usize) -> Result<Vec<String>, String> {
    let by_next = build_output(bytes, span_count, &mut Dump::<ByNext>::new()).map(|s| s.0);
    let by_for_each = build_output(bytes, span_count, &mut Dump::<ByForEach>::new()).map(|s| s.0);
    assert_eq!(by_next, by_for_each, "next and for_each disagree");
    by_next
}

/// Builds each tree as its pre-order dump, its streams as `S`.
struct Dump<S> {
    idents: Vec<String>,
    stream: std::marker::PhantomData<S>,
}

impl<S> Dump<S> {
    fn new() -> Dump<S> {
        Dump {
            idents: Vec::new(),
            stream: std::marker::PhantomData,
        }
    }
}

/// The dumps of a stream's trees, one after the other, taken by `next`.
struct ByNext(Vec<String>);

impl FromIterator<Vec<String>> for ByNext {
    fn from_iter<I: IntoIterator<Item = Vec<String>>>(trees: I) -> ByNext {
        let mut lines = Vec::new();
        for tree in trees {
            lines.extend(tree);
        }
        ByNext(lines)
    }
}

/// The same, taken by `for_each`.
struct ByForEach(Vec<String>);

impl FromIterator<Vec<String>> for ByForEach {
    fn from_iter<I: IntoIterator<Item = Vec<String>>>(trees: I) -> ByForEach {
        let mut lines = Vec::new();
        trees.into_iter().for_each(|tree| lines.extend(tree));
        ByForEach(lines)
    }
}

impl From<ByNext> for Vec<String> {
    fn from(stream: ByNext) -> Vec<String> {
        stream.0
    }
}

impl From<ByForEach> for Vec<String> {
    fn from(stream: ByForEach) -> Vec<String> {
        stream.0
    }
}

impl<S: FromIterator<Vec<String>> + Into<Vec<String>>> Build for Dump<S> {
    type Tree = Vec<String>;
    type Stream = S;

    fn punct(&mut self, ch: u8, joint: bool, span: u32) -> Vec<String> {
        let joint = if joint { "+" } else { "" };
        vec![format!("{}{joint}@{span}", ch as char)]
    }

    fn ident(&mut self, text: &str, span: u32) -> Vec<String> {
        self.idents.push(text.to_string());
        vec![format!("{text}@{span}")]
    }

    fn ident_again(&mut self, number: u32, span: u32) -> Vec<String> {
        vec![format!("{}@{span}", self.idents[number as usize])]
    }

    fn literal(&mut self, text: &str, span: u32) -> Vec<String> {
        vec![format!("{text}@{span}")]
    }

    fn group(&mut self, delimiter: u8, trees: S, span: u32) -> Vec<String> {
        let mut dump = vec![format!(
            "{:?}@{span}",
            Delimiter::ALL[usize::from(delimiter)]
        )];
        dump.extend(trees.into());
        dump
    }
}
