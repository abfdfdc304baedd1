//! The C entry of the core, called as the bridge calls it, on the buffers that
//! must not reach the derive itself: malformed ones and too deeply nested ones.
//! (`proc_macro` types only exist inside a macro, so the token conversions are
//! covered by the end-to-end tests of the `brevane-tests` crate.)

use crate::ffi;
use brevane_bridge::codec::{self as wire, Delimiter, Tree};

#[test]
fn malformed_buffers_are_reported_not_expanded() {
    for (name, bytes, message) in wire::malformed_cases() {
        match ffi::derive_error(&bytes, 0) {
            Ok(output) => panic!(
                "{name}: the core accepted it ({} bytes out)",
                output.bytes().len()
            ),
            Err(error) => {
                assert!(
                    error.starts_with("the core rejected its input: "),
                    "{name}: {error}"
                );
                assert!(error.contains(message), "{name}: {error}");
            }
        }
    }
}

#[test]
fn too_deep_input_becomes_one_compile_error_at_the_first_group_beyond_the_limit() {
    let bytes = wire::encode(vec![1u32], |level| {
        if level <= 10_000 {
            Tree::Group(Delimiter::Bracket, level, vec![level + 1])
        } else {
            Tree::Punct(0, ';', false)
        }
    });
    let output = ffi::derive_error(&bytes, 0).expect("too deep is a user error, not a failure");
    let text = wire::output_dump(output.bytes(), 10_002).expect("the core's output is valid");
    let message = "\"brevane: the declaration nests groups more than 256 levels deep\"";
    let expected = [
        ":+",
        ":",
        "core",
        ":+",
        ":",
        "compile_error",
        "!",
        "Brace",
        message,
    ];
    let expected: Vec<String> = expected.iter().map(|t| format!("{t}@257")).collect();
    assert_eq!(text, expected);
}

#[test]
fn the_core_writes_each_identifier_text_once() {
    // #[error("x")] pub struct S;
    struct N(Tree<'static, N>);
    let group = |d, span, children| N(Tree::Group(d, span, children));
    let input = vec![
        N(Tree::Punct(1, '#', false)),
        group(
            Delimiter::Bracket,
            2,
            vec![
                N(Tree::Ident(3, "error".into())),
                group(
                    Delimiter::Parenthesis,
                    4,
                    vec![N(Tree::Literal(5, "\"x\"".into()))],
                ),
            ],
        ),
        N(Tree::Ident(6, "pub".into())),
        N(Tree::Ident(7, "struct".into())),
        N(Tree::Ident(8, "S".into())),
        N(Tree::Punct(9, ';', false)),
    ];
    let bytes = wire::encode(input, |node| node.0);
    let output = ffi::derive_error(&bytes, 0).expect("the derive runs");
    let read = wire::split_output(output.bytes()).expect("the core's output is valid");
    let mut first_uses = Vec::new();
    let mut repeats = 0;
    for record in read.records {
        match record.kind {
            wire::RECORD_IDENT => first_uses
                .push(&read.text[record.value as usize..(record.value + record.text_len) as usize]),
            wire::RECORD_IDENT_AGAIN => repeats += 1,
            _ => {}
        }
    }
    let mut distinct = first_uses.clone();
    distinct.sort_unstable();
    distinct.dedup();
    assert_eq!(distinct.len(), first_uses.len(), "{first_uses:?}");
    assert!(repeats > 0 && first_uses.contains(&"S") && first_uses.contains(&"fmt"));
    let dump = wire::output_dump(output.bytes(), 10).expect("valid");
    assert!(
        dump.iter().filter(|t| t.starts_with("S@")).count() >= 2,
        "{dump:?}"
    );
}
