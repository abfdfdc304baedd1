// A quote template as data: the reader (quote/template_reader.cpp) turns a
// template's text into steps once, and each `quote` call (quote/quote.cpp)
// walks them with its span and bindings.
//
// The template language is the part of Rust's token grammar that the core's
// templates use, read straight from the text without the Rust lexer:
// identifiers (keywords included, ASCII only), lifetimes (`'static`: a joint
// `'` and an identifier), punctuation characters (joint exactly when the next
// character is punctuation too, as rustc lexes them, except directly before
// a placeholder: `::#variant` must not glue its `:` to the identifier), the
// three delimiters, `#name`, and `#( ... )*` or `#( ... ),*` with any one
// punctuation character as separator, not nested. `#[` starts an attribute.
// Spaces, tabs and newlines separate tokens. Anything else (literals,
// comments, raw identifiers, a `#` that starts none of these) is a broken
// template, reported as an `InternalError` naming the text; the unit tests
// read every template of the core's sources, so none reaches a user.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/text_view.h"
#include "tokens/token.h"
#include "tokens/token_pool.h"
#include "tokens/vec.h"

namespace brevane {

// A template compiled to a flat list of steps, ready to be instantiated at
// any span. A group or a repetition is followed by its body and records where
// the body ends, so instantiation walks one array; consecutive plain tokens
// are one step, copied at once.
struct TemplateStep {
    enum class Kind : std::uint8_t { Tokens, Binding, Group, Repetition };

    Kind kind = Kind::Tokens;
    // Repetition only: the separator between two iterations, or 0 for none.
    char separator = 0;
    // Tokens: the first, in `CompiledTemplate::tokens`. Binding: the index
    // of its name. Constant group, while the template is read: its entry in
    // `CompiledTemplate::lexed`.
    std::uint32_t index = 0;
    // Tokens only: how many.
    std::uint32_t count = 0;
    // Group and repetition: one past the last step of the body.
    std::uint32_t end = 0;
    // Group only: the delimiter.
    Delimiter delimiter = Delimiter::None;
    // Group only: whether its body has no placeholder, and then the group as
    // read (in `CompiledTemplate::lexed`), which is what the body gives at
    // the call site.
    bool constant = false;
    const TokenTree* lexed = nullptr;
};

struct CompiledTemplate {
    // The text of the template's tokens; lives as long as the template.
    TokenPool pool;
    TextBuffer text;
    // The template's tokens as read, which constant groups are copied from;
    // the groups that hold placeholders are there too, without them.
    TokenStream lexed;
    Vec<TemplateStep> steps;
    // The plain tokens, in order, at the call site; their spans are replaced.
    // Neither stream holds a group, so entry i is the i-th token.
    TokenStream tokens;
    // The identifiers the placeholders name, each once.
    TokenStream names;
    // What an instantiation's size takes, known once the steps are: without
    // a repetition, `fixed_entries` plus, for each name, its uses times the
    // entries bound to it.
    bool repeats = false;
    std::size_t fixed_entries = 0;
    Vec<std::size_t> name_uses;
};

// Reads `text` into `out`, which is empty; its tokens go to `out.pool`.
void read_template(TextView text, CompiledTemplate& out);

}  // namespace brevane
