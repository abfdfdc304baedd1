// The items of a Rust file that derive `Error` (written `Error`,
// `brevane::Error` or `::brevane::Error`), for brevane-expand.
//
// The file and every inline `mod` body are read item by item: outer and inner
// attributes, visibility, qualifiers (`const`, `async`, `unsafe`, `extern
// "C"`, ...) and each kind of item to its end (`use` trees, bodies of `fn`,
// `impl` and `trait`, `macro_rules!` and other macro calls, braces inside
// generic arguments). Everywhere else (function bodies, `impl` blocks,
// initialisers) the derives are found by their attributes, so a local
// `#[derive(Error)] struct` in a function body counts too.
//
// Nothing is skipped silently: a token where an item should start, an item
// that does not end, or a `derive(Error)` on something other than a struct,
// enum or union is an error at its span. A derive inside a macro's body is a
// note: the compiler expands it where the macro is used, with the tokens of
// that use. `cfg` and `cfg_attr` are not evaluated, except that a
// `cfg_attr` holding a derive on the item is taken to hold (it stands for
// its attributes, as for the compiler when its condition is true).
#pragma once

#include <string>
#include <vector>

#include "tokens/token.h"

namespace brevane {

struct Finding {
    enum class Kind { Derive, Error, Note };

    Kind kind = Kind::Derive;
    // The item's first token, or the offending one.
    Span at = call_site_span;
    // Kind::Derive: the item as the derive receives it, without its `derive`
    // attributes.
    TokenStream declaration;
    // Kind::Error and Kind::Note.
    std::string message;
};

// In the order of the file.
std::vector<Finding> find_derives(TokenRange file);

}  // namespace brevane
