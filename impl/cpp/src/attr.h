// The helper-attribute language: `#[error("...", args)]`, `#[error(transparent)]`,
// `#[source]`, `#[from]` and `#[backtrace]` read into one `Attrs` record per
// attribute list, the rewriting of `.field` / `.0` shorthand in format
// arguments, and the two token renderings the generated code uses (a display
// record as its formatting call, a formatting trait as its path).
//
// `get` checks only what one attribute list can tell by itself: the form of
// each recognised attribute and duplicates within the list. Whether an
// attribute is allowed where it stands is decided by validation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "parse/attribute.h"
#include "parse/cursor.h"
#include "tokens/result.h"
#include "tokens/text_buffer.h"
#include "tokens/text_view.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace brevane {

// The formatting traits a placeholder can apply to a field, in comparison order.
enum class Trait : std::uint8_t {
    Debug,
    Display,
    Octal,
    LowerHex,
    UpperHex,
    Pointer,
    Binary,
    LowerExp,
    UpperExp
};
constexpr unsigned trait_count = 9;
static_assert(static_cast<unsigned>(Trait::UpperExp) + 1 == trait_count, "every trait is counted");

TextView trait_name(Trait trait);
// `::core::fmt::<Name>`, every token at the call site.
TokenStream trait_tokens(Trait trait);

// The formatting traits a display applies to its fields: a set of bits per
// field position, so that recording a use and reading them in order are both
// linear in the number of fields.
class TraitUses {
 public:
    void insert(std::size_t position, Trait trait);
    bool empty() const { return count_ == 0; }
    // The (position, trait) pairs recorded, each once.
    std::size_t size() const { return count_; }
    // Every recorded position is below this.
    std::size_t positions() const { return traits_by_position_.size(); }
    bool uses(std::size_t position, Trait trait) const {
        return position < traits_by_position_.size() &&
               ((traits_by_position_[position] >> static_cast<unsigned>(trait)) & 1u) != 0;
    }

 private:
    Vec<std::size_t> traits_by_position_;
    std::size_t count_ = 0;
};

// One parsed `#[error("...", args)]`, or `#[error(fmt = path)]`.
// None when `attr` is null.
struct Display {
    const Attribute* attr = nullptr;
    // The path of a formatting function, `fmt = path`, as written; empty for a
    // format string. Called with every field by reference, then the formatter.
    TokenRange fmt_function;
    // The format string literal token as written, and its value after unescaping.
    TokenTree fmt_literal{};
    TextBuffer fmt_value;
    // Everything after the literal (normally starting with its comma), rewritten
    // by `parse_token_expr`.
    TokenStream fmt_args;
    bool needs_write_macro = false;
    bool uses_as_display = false;
    TraitUses trait_uses;

    // `::core::write!(__formatter, "...", args)`, `__formatter.write_str("...")`
    // or `path(a, b, __formatter)`.
    TokenStream to_tokens() const;

    explicit operator bool() const { return attr != nullptr; }
};

// One parsed `#[error(transparent)]`.
// None when `attr` is null.
struct Transparent {
    const Attribute* attr = nullptr;
    // The `transparent` keyword.
    Span span = call_site_span;

    explicit operator bool() const { return attr != nullptr; }
};

struct Attrs {
    Display display;
    const Attribute* source = nullptr;
    const Attribute* backtrace = nullptr;
    const Attribute* from = nullptr;
    Transparent transparent;

    // The display's literal span, else the transparent keyword's, else
    // `fallback`.
    Span span_or(Span fallback) const;
};

// The attributes of one type, variant or field, in source order, into
// `into`, which starts empty: the model's records are filled where they
// live, as an `Attrs` moved through a `Result` is several copies.
Status get_into(Attrs& into, NodeList<Attribute> attrs);
Status parse_error_attribute(Attrs& attrs, const Attribute& attr);

// Rewrites `.name` to `name`, `.0` to `_0` and `.0.1` to `_0.1` where an
// expression begins; consumes all of `input`.
Result<TokenStream> parse_token_expr(Parser& input, bool begin_expr);

}  // namespace brevane
