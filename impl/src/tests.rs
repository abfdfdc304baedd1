//! The C entry of the core, called as the bridge calls it, on the buffers that
//! must not reach the derive itself: malformed ones and too deeply nested ones.
//! (`proc_macro` types only exist inside a macro, so the token conversions are
//! covered by the end-to-end tests of the `brevane-tests` crate.)

use crate::ffi;
use crate::wire::{self, Delimiter, Tree};

#[test]
fn malformed_buffers_are_reported_not_expanded() {
    for (name, bytes, message) in wire::tests::malformed_cases() {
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
    let mut text = Vec::new();
    let trees: Vec<()> = wire::decode(output.bytes(), |tree| {
        text.push(match tree {
            Tree::Group(delimiter, span, _) => format!("{delimiter:?}@{span}"),
            Tree::Ident(span, text) | Tree::Literal(span, text) => format!("{text}@{span}"),
            Tree::Punct(span, ch, joint) => format!("{ch}{}@{span}", if joint { "+" } else { "" }),
        });
        Ok(())
    })
    .expect("the core's output decodes");
    assert_eq!(trees.len(), 8);
    let message = "\"brevane: the declaration nests groups more than 256 levels deep\"";
    let expected = [
        ":+",
        ":",
        "core",
        ":+",
        ":",
        "compile_error",
        "!",
        message,
        "Brace",
    ];
    let expected: Vec<String> = expected.iter().map(|t| format!("{t}@257")).collect();
    assert_eq!(text, expected);
}
