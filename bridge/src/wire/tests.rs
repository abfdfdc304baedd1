//! The codec against the byte vectors that `impl/cpp/tests/wire_test.cpp` uses too,
//! and against hostile input.

use super::testing::{from_hex, malformed_cases, output_dump};
use super::{
    decode, encode, Delimiter, Record, Tree, MAX_OUTPUT_DEPTH, RECORD_GROUP, RECORD_IDENT,
    RECORD_IDENT_AGAIN, RECORD_LITERAL, RECORD_PUNCT,
};
use std::borrow::Cow;

/// A test-side token tree.
#[derive(Clone, Debug, PartialEq, Eq)]
struct Node(Tree<'static, Node>);

fn owned(tree: Tree<'_, Node>) -> Tree<'static, Node> {
    match tree {
        Tree::Group(delimiter, span, children) => Tree::Group(delimiter, span, children),
        Tree::Ident(span, text) => Tree::Ident(span, Cow::Owned(text.into_owned())),
        Tree::Punct(span, ch, joint) => Tree::Punct(span, ch, joint),
        Tree::Literal(span, text) => Tree::Literal(span, Cow::Owned(text.into_owned())),
    }
}

fn decode_nodes(bytes: &[u8]) -> Result<Vec<Node>, String> {
    decode(bytes, |tree| Ok(Node(owned(tree))))
}

fn encode_nodes(nodes: Vec<Node>) -> Vec<u8> {
    encode(nodes, |node| node.0)
}

/// Kind, text, joint flag and span of every tree, as the C++ test prints them.
fn dump(nodes: &[Node]) -> String {
    let parts: Vec<String> = nodes
        .iter()
        .map(|node| match &node.0 {
            Tree::Group(delimiter, span, children) => {
                format!("G{}[{}]@{span}", *delimiter as u8, dump(children))
            }
            Tree::Ident(span, text) => format!("I({text})@{span}"),
            Tree::Punct(span, ch, joint) => {
                format!("P({ch}{})@{span}", if *joint { "+" } else { "" })
            }
            Tree::Literal(span, text) => format!("L({text})@{span}"),
        })
        .collect();
    parts.join(" ")
}

// Shared with impl/cpp/tests/wire_test.cpp: keep both tables identical.
const WIRE_CASES: &[(&str, &str, &str)] = &[
    ("empty", "00000000000000000000000000000000", ""),
    (
        "raw identifier",
        concat!(
            "01000000010000000600000000000000",
            "01000000010000000000000006000000",
            "722374797065",
        ),
        "I(r#type)@1",
    ),
    (
        "declaration",
        concat!(
            "0b000000110000001300000000000000",
            "01000000010000000000000003000000",
            "01000000020000000300000006000000",
            "01000000030000000900000001000000",
            "033c0000040000000000000000000000",
            "03270100050000000000000000000000",
            "01000000060000000a00000001000000",
            "033e0000070000000000000000000000",
            "00010000080000000300000000000000",
            "01000000090000000b00000001000000",
            "033a00000a0000000000000000000000",
            "040000000b0000000c00000004000000",
            "000300000c0000000100000000000000",
            "040000000d0000001000000003000000",
            "000200000e0000000000000000000000",
            "000000000f0000000200000000000000",
            "033d0100100000000000000000000000",
            "033e0000110000000000000000000000",
            "70756273747275637453617822c3a922317538",
        ),
        "I(pub)@1 I(struct)@2 I(S)@3 P(<)@4 P('+)@5 I(a)@6 P(>)@7 G1[I(x)@9 P(:)@10 L(\"é\")@11]@8 \
         G3[L(1u8)@13]@12 G2[]@14 G0[P(=+)@16 P(>)@17]@15",
    ),
];

#[test]
fn shared_vectors_decode_and_encode_back() {
    for &(name, hex, expected) in WIRE_CASES {
        let bytes = from_hex(hex);
        let nodes = decode_nodes(&bytes).unwrap_or_else(|e| panic!("{name}: {e}"));
        assert_eq!(dump(&nodes), expected, "{name}");
        assert_eq!(encode_nodes(nodes), bytes, "{name}");
    }
}

/// Texts of every length from 1 to 40, each byte distinct from its
/// neighbours, one after another in the area: the writer copies them in
/// overlapping chunks, so a wrong offset shows as a changed or shifted byte.
#[test]
fn texts_of_every_length_are_written_exactly() {
    let alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    let texts: Vec<String> = (1..=40)
        .map(|n| alphabet[n % 7..n % 7 + n].to_string())
        .collect();
    let nodes: Vec<Node> = texts
        .iter()
        .enumerate()
        .map(|(i, text)| Node(Tree::Literal(i as u32, Cow::Owned(text.clone()))))
        .collect();
    let bytes = encode_nodes(nodes.clone());
    assert!(bytes.ends_with(texts.concat().as_bytes()));
    assert_eq!(decode_nodes(&bytes).unwrap(), nodes);
}

#[test]
fn malformed_vectors_are_rejected() {
    for (name, bytes, message) in malformed_cases() {
        match decode_nodes(&bytes) {
            Ok(nodes) => panic!("{name}: accepted as {}", dump(&nodes)),
            Err(error) => assert!(error.contains(message), "{name}: {error}"),
        }
    }
}

#[test]
fn text_that_is_not_utf8_is_rejected() {
    // One identifier whose single byte is 0xff.
    let bytes = from_hex(concat!(
        "01000000010000000100000000000000",
        "01000000010000000000000001000000",
        "ff",
    ));
    let error = decode_nodes(&bytes).unwrap_err();
    assert!(
        error.contains("record 0 has a text that is not UTF-8"),
        "{error}"
    );
}

#[test]
fn build_failures_end_the_decode() {
    let bytes = from_hex(WIRE_CASES[2].1);
    let mut built = Vec::new();
    let result: Result<Vec<()>, String> = decode(&bytes, |tree| {
        built.push(dump(&[Node(owned(match tree {
            Tree::Group(delimiter, span, _) => Tree::Group(delimiter, span, Vec::new()),
            Tree::Literal(span, _) => return Err(format!("refused literal {span}")),
            leaf => owned(leaf_of(leaf)),
        }))]));
        Ok(())
    });
    assert_eq!(result.unwrap_err(), "refused literal 11");
    // Leaves in order, children before their group; nothing after the refusal.
    assert_eq!(
        built.join(" "),
        "I(pub)@1 I(struct)@2 I(S)@3 P(<)@4 P('+)@5 I(a)@6 P(>)@7 I(x)@9 P(:)@10"
    );
}

/// A leaf re-typed for another tree type (leaves have no children).
fn leaf_of<'a, T, U>(tree: Tree<'a, T>) -> Tree<'a, U> {
    match tree {
        Tree::Group(..) => unreachable!("not a leaf"),
        Tree::Ident(span, text) => Tree::Ident(span, text),
        Tree::Punct(span, ch, joint) => Tree::Punct(span, ch, joint),
        Tree::Literal(span, text) => Tree::Literal(span, text),
    }
}

#[test]
fn every_truncation_of_a_valid_buffer_is_rejected() {
    for &(name, hex, _) in WIRE_CASES {
        let bytes = from_hex(hex);
        for len in 0..bytes.len() {
            assert!(decode_nodes(&bytes[..len]).is_err(), "{name} cut at {len}");
        }
    }
}

/// xorshift64*: enough to shake the decoder, with no dependency.
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }

    fn below(&mut self, n: usize) -> usize {
        (self.next() % n as u64) as usize
    }
}

/// Whatever decodes must encode back to the very same bytes: there is one
/// encoding per stream, so anything else is a decoder that accepted garbage.
fn assert_rejected_or_canonical(bytes: &[u8], what: &str) -> bool {
    match decode_nodes(bytes) {
        Ok(nodes) => {
            assert_eq!(encode_nodes(nodes), bytes, "{what}");
            true
        }
        Err(error) => {
            assert!(
                error.starts_with("malformed token buffer: "),
                "{what}: {error}"
            );
            false
        }
    }
}

#[test]
fn mutated_and_random_buffers_never_panic() {
    let mut rng = Rng(0x9e37_79b9_7f4a_7c15);
    let base = from_hex(WIRE_CASES[2].1);
    let mut accepted = 0;
    for round in 0..20_000 {
        let mut bytes = base.clone();
        for _ in 0..1 + rng.below(4) {
            let at = rng.below(bytes.len());
            bytes[at] = rng.next() as u8;
        }
        accepted += usize::from(assert_rejected_or_canonical(
            &bytes,
            &format!("mutation {round}"),
        ));
    }
    // Flipped text bytes keep a buffer valid: the round trip was exercised.
    assert!(accepted > 0);
    for round in 0..20_000 {
        let bytes: Vec<u8> = (0..rng.below(64))
            .map(|_| {
                if rng.below(3) == 0 {
                    rng.next() as u8
                } else {
                    rng.below(4) as u8
                }
            })
            .collect();
        assert_rejected_or_canonical(&bytes, &format!("random {round}"));
    }
}

/// `depth` parenthesis groups, group d (1-based) with span d, each the only
/// child of the one before, around one identifier: the C++ test's layout.
fn nested_groups(depth: u32) -> Vec<u8> {
    encode(vec![1u32], |level| {
        if level <= depth {
            Tree::Group(Delimiter::Parenthesis, level, vec![level + 1])
        } else {
            Tree::Ident(0, Cow::Borrowed("x"))
        }
    })
}

#[test]
fn deep_nesting_crosses_both_ways_without_recursion() {
    let bytes = nested_groups(10_000);
    assert_eq!(bytes.len(), 16 + 10_001 * 16 + 1);
    let header_and_first_group = concat!(
        "0100000011270000010000000000000000000000",
        "010000000100000000000000",
    );
    assert_eq!(&bytes[..32], &from_hex(header_and_first_group)[..]);
    // Each tree is its depth, so no deep structure is built here either.
    let depths = decode(&bytes, |tree| match tree {
        Tree::Group(_, _, children) => Ok(1 + children.into_iter().max().unwrap_or(0)),
        _ => Ok(0),
    });
    assert_eq!(depths.unwrap(), vec![10_000]);
}

fn record(kind: u8, code: u8, joint: u8, span: u32, value: u32, text_len: u32) -> Record {
    Record {
        kind,
        code,
        joint,
        reserved: 0,
        span,
        value,
        text_len,
    }
}

/// The parts of an output buffer, to be laid out as the core lays them.
#[derive(Clone)]
struct Parts {
    roots: u32,
    idents: u32,
    records: Vec<Record>,
    text: Vec<u8>,
}

/// Bytes `shift` bytes past an address aligned for records, as the core's
/// malloc'd buffer is when `shift` is 0.
struct Placed {
    buffer: Vec<u8>,
    start: usize,
    len: usize,
}

impl Placed {
    fn new(bytes: &[u8], shift: usize) -> Placed {
        let mut buffer = vec![0; bytes.len() + shift + 16];
        let start = buffer.as_ptr().align_offset(std::mem::align_of::<Record>()) + shift;
        buffer[start..start + bytes.len()].copy_from_slice(bytes);
        Placed {
            buffer,
            start,
            len: bytes.len(),
        }
    }

    fn bytes(&self) -> &[u8] {
        &self.buffer[self.start..self.start + self.len]
    }
}

impl Parts {
    fn bytes(&self) -> Vec<u8> {
        let mut out = Vec::new();
        for word in [
            self.roots,
            self.records.len() as u32,
            self.idents,
            self.text.len() as u32,
        ] {
            out.extend_from_slice(&word.to_ne_bytes());
        }
        for r in &self.records {
            out.extend_from_slice(&[r.kind, r.code, r.joint, r.reserved]);
            for word in [r.span, r.value, r.text_len] {
                out.extend_from_slice(&word.to_ne_bytes());
            }
        }
        out.extend_from_slice(&self.text);
        out
    }

    fn read(&self) -> Result<Vec<String>, String> {
        output_dump(Placed::new(&self.bytes(), 0).bytes(), 5)
    }
}

/// `{ é é ; } "x"`: a group, an identifier and its repeat, punctuation and a
/// literal, with a two-byte character in the text.
fn valid_output() -> Parts {
    Parts {
        roots: 2,
        idents: 1,
        records: vec![
            record(RECORD_GROUP, 1, 0, 1, 3, 0),
            record(RECORD_IDENT, 0, 0, 2, 0, 2),
            record(RECORD_IDENT_AGAIN, 0, 0, 3, 0, 0),
            record(RECORD_PUNCT, b';', 0, 0, 0, 0),
            record(RECORD_LITERAL, 0, 0, 4, 2, 3),
        ],
        text: "é\"x\"".as_bytes().to_vec(),
    }
}

#[test]
fn valid_output_reads_back_with_repeats_resolved() {
    assert_eq!(
        valid_output().read().unwrap(),
        ["Brace@1", "é@2", "é@3", ";@0", "\"x\"@4"]
    );
}

#[test]
fn malformed_outputs_are_rejected() {
    type Mutation = fn(&mut Parts);
    let cases: &[(&str, Mutation, &str)] = &[
        ("unknown kind", |p| p.records[4].kind = 9, "unknown kind 9"),
        (
            "bad delimiter",
            |p| p.records[0].code = 4,
            "unknown delimiter 4",
        ),
        (
            "span beyond the table",
            |p| p.records[1].span = 5,
            "names span 5,",
        ),
        (
            "resolved span beyond the table",
            |p| p.records[1].span = 5 | 1 << 31,
            "names span 5,",
        ),
        (
            "children beyond the records",
            |p| p.records[0].value = 4,
            "1 trees owed",
        ),
        (
            "more children than records left",
            |p| p.records[0].value = 5,
            "record 0 claims 5 trees, 4 records are left",
        ),
        ("roots beyond the records", |p| p.roots = 3, "1 trees owed"),
        (
            "more roots than records",
            |p| p.roots = 6,
            "6 roots in 5 records",
        ),
        (
            "records after the last tree",
            |p| p.roots = 1,
            "record 4 is after the last tree",
        ),
        (
            "text beyond the area",
            |p| p.records[4].text_len = 4,
            "the text 2..6 of 5",
        ),
        ("empty text", |p| p.records[4].text_len = 0, "the text 2..2"),
        (
            "text ending inside a character",
            |p| p.records[1].text_len = 1,
            "the text 0..1",
        ),
        (
            "text starting inside a character",
            |p| p.records[4].value = 1,
            "the text 1..4",
        ),
        (
            "unknown identifier repeated",
            |p| p.records[2].value = 1,
            "repeats identifier 1 of 1",
        ),
        ("identifier count", |p| p.idents = 2, "counts 2 identifiers"),
        (
            "NUL punctuation",
            |p| p.records[3].code = 0,
            "punctuation 0",
        ),
        (
            "non-ASCII punctuation",
            |p| p.records[3].code = 0xc3,
            "punctuation 195",
        ),
        ("joint flag", |p| p.records[3].joint = 2, "joint flag 2"),
        ("text not UTF-8", |p| p.text[0] = 0xff, "not UTF-8"),
    ];
    for &(name, mutate, message) in cases {
        let mut parts = valid_output();
        mutate(&mut parts);
        match parts.read() {
            Ok(dump) => panic!("{name}: accepted as {dump:?}"),
            Err(error) => {
                assert!(error.starts_with("malformed output: "), "{name}: {error}");
                assert!(error.contains(message), "{name}: {error}");
            }
        }
    }
}

#[test]
fn output_sizes_and_alignment_are_checked() {
    let bytes = valid_output().bytes();
    for len in 0..bytes.len() {
        let error = output_dump(Placed::new(&bytes[..len], 0).bytes(), 5).unwrap_err();
        let expected = if len < 16 {
            "truncated header"
        } else {
            "describes 101 bytes"
        };
        assert!(error.contains(expected), "cut at {len}: {error}");
    }
    let mut longer = bytes.clone();
    longer.push(b' ');
    let error = output_dump(Placed::new(&longer, 0).bytes(), 5).unwrap_err();
    assert!(error.contains("describes 101 bytes, not 102"), "{error}");
    // The records are read in place, so they must be aligned.
    for shift in 1..4 {
        let error = output_dump(Placed::new(&bytes, shift).bytes(), 5).unwrap_err();
        assert!(error.contains("not aligned"), "shifted by {shift}: {error}");
    }
}

#[test]
fn output_nesting_is_bounded() {
    for (depth, accepted) in [(MAX_OUTPUT_DEPTH, true), (MAX_OUTPUT_DEPTH + 1, false)] {
        let mut records = vec![record(RECORD_GROUP, 0, 0, 0, 1, 0); depth];
        records[depth - 1].value = 0;
        let parts = Parts {
            roots: 1,
            idents: 0,
            records,
            text: Vec::new(),
        };
        match parts.read() {
            Ok(dump) => {
                assert!(accepted, "{depth} levels accepted");
                assert_eq!(dump.len(), depth);
            }
            Err(error) => {
                assert!(!accepted, "{depth} levels: {error}");
                assert!(error.contains("nested more than 512 levels"), "{error}");
            }
        }
    }
}
