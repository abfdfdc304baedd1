/*
 * Reads helper attributes into an `Attrs` record and renders parsed displays and traits as tokens.
 * `get_into` picks out the recognised attributes by path and sends each `error` one to
 * `parse_error_attribute`, which looks at the first tokens of the argument list to choose between
 * a format string, a formatting function and `transparent`. Each branch builds its record
 * completely and stores it last, so a failing attribute leaves its own slot as it was. The records
 * hold pointers to the attributes, which must therefore outlive them.
 */
#include "attr.h"

#include <utility>

#include "quote/quote.h"
#include "tokens/literal.h"

namespace brevane {

namespace {

// Path names of the formatting traits, indexed by `Trait`.
constexpr TextView trait_names[trait_count] = {
    "Debug", "Display", "Octal", "LowerHex", "UpperHex", "Pointer", "Binary", "LowerExp", "UpperExp",
};

// `transparent` is a keyword of the attribute grammar only, not of Rust: an
// identifier spelled exactly so (a raw `r#transparent` is not it).
struct TransparentKeyword {
    static constexpr TextView word = "transparent";
    static constexpr TextView display = "`transparent`";

    static bool peek(const Parser& input) { return input.peek_ident(word); }
    static Result<Span> parse(Parser& input) {
        BREVANE_TRY_ASSIGN(keyword, input.parse_ident(word));
        return keyword.span;
    }
};

// What the argument list of `#[error(...)]` may start with, in the order the
// error message names them.
TextBuffer expected_error_argument() {
    return concat({"expected string literal or ", TransparentKeyword::display});
}

// Nothing left, not even an empty invisible group.
bool at_end(const Parser& input) {
    return input.cursor().raw() == nullptr;
}

bool peek_string_literal(const Parser& input) {
    const TokenTree* next = input.peek();
    return next != nullptr && is_string_literal(*next);
}

Error duplicate(const Attribute& later, TextView message) {
    return Error::spanned(later.tokens(), message);
}

// Nothing follows the literal, or only one trailing comma: no arguments.
bool consume_empty_args(Parser& input) {
    if (at_end(input)) {
        return true;
    }
    // The comma is tried on a fork, so when arguments follow it `input` has not moved. For `"{}",
    // x` this returns false with `, x` still unread, and the comma becomes the first token of the
    // arguments.
    Parser after_comma = input.fork();
    if (after_comma.peek_punct(',')) {
        after_comma.parse_punct(',').value();
        if (at_end(after_comma)) {
            input.advance_to(after_comma);
            return true;
        }
    }
    return false;
}

Status parse_display(Attrs& attrs, const Attribute& attr, Parser& input) {
    BREVANE_TRY_ASSIGN(literal, input.parse_literal());
    TextBuffer value;
    if (!string_literal_value(literal, value)) {
        return Error::at(literal.span, "invalid string literal");
    }
    TokenStream args;
    if (!consume_empty_args(input)) {
        // Passing false means a dot directly after the literal is not taken as shorthand; the
        // comma that normally comes first is what makes an expression begin, so `, .x` becomes `,
        // x`.
        BREVANE_TRY_ASSIGN(rewritten, parse_token_expr(input, false));
        args = std::move(rewritten);
    }
    Display display;
    display.attr = &attr;
    display.fmt_literal = std::move(literal);
    display.fmt_value = std::move(value);
    // Read before the next line moves `args` away.
    display.needs_write_macro = !args.empty();
    display.fmt_args = std::move(args);
    // Checked only after the arguments: their error wins over the duplicate.
    if (attrs.display) {
        return duplicate(attr, "only one #[error(...)] attribute is allowed");
    }
    attrs.display = std::move(display);
    return success();
}

// `fmt = path`: the path runs to the end or to a comma outside angle brackets
// (`fmt_it::<A, B>`); only a trailing comma may follow it.
Status parse_fmt_function(Attrs& attrs, const Attribute& attr, Parser& input) {
    BREVANE_TRY(input.parse_ident("fmt"));
    BREVANE_TRY(input.parse_punct('='));
    Parser start = input.fork();
    int angle_depth = 0;
    while (!input.is_empty() && !(angle_depth == 0 && input.peek_punct(','))) {
        // The arrow is skipped whole so that its `>` does not close an angle bracket. In
        // `f::<fn(A) -> B, C>` the depth stays 1 across `->`, and the comma after `B` remains part
        // of the path.
        if (input.peek_punct_seq("->")) {
            BREVANE_TRY(input.skip_punct_seq("->"));
            continue;
        }
        if (input.peek_punct('<')) {
            ++angle_depth;
        } else if (input.peek_punct('>') && angle_depth > 0) {
            // The depth never goes below zero: a stray `>` that made it negative would keep a
            // later comma from ending the path.
            --angle_depth;
        }
        // A bracketed group is taken as one tree, so commas inside it are not seen by the loop.
        BREVANE_TRY(input.parse_token_tree());
    }
    TokenRange path = input.tokens_since(start);
    if (path.empty()) {
        return input.error("expected the path of a formatting function");
    }
    if (!consume_empty_args(input)) {
        input.parse_punct(',').value();
        return Error::spanned(
            input.parse_rest(),
            "#[error(fmt = ...)] takes no format arguments; the function writes the message");
    }
    if (attrs.display) {
        return duplicate(attr, "only one #[error(...)] attribute is allowed");
    }
    Display display;
    display.attr = &attr;
    display.fmt_function = path;
    attrs.display = std::move(display);
    return success();
}

// Only an earlier `transparent` counts as a duplicate here; a display in the same list sits in its
// own slot and is left for validation.
Status parse_transparent(Attrs& attrs, const Attribute& attr, Parser& input) {
    BREVANE_TRY_ASSIGN(span, TransparentKeyword::parse(input));
    if (attrs.transparent) {
        return duplicate(attr, "duplicate #[error(transparent)] attribute");
    }
    attrs.transparent = Transparent{&attr, span};
    return success();
}

// `#[source]` and `#[backtrace]`: the form check comes before the duplicate check.
Status record_bare(const Attribute*& slot, const Attribute& attr, const char* message) {
    BREVANE_TRY(attr.require_bare_path());
    if (slot != nullptr) {
        return duplicate(attr, message);
    }
    slot = &attr;
    return success();
}

}  // namespace

TextView trait_name(Trait trait) {
    // The index is the enumerator's value, so `trait_names` must keep the order of `Trait`; the
    // assertion beside the enum checks the count, not the order.
    return trait_names[static_cast<std::size_t>(trait)];
}

void TraitUses::insert(std::size_t position, Trait trait) {
    if (position >= traits_by_position_.size()) {
        traits_by_position_.resize(position + 1);
    }
    // On an empty set, `insert(2, Trait::LowerHex)` grows the vector to three entries and sets bit
    // 1 << 3 = 8 in the last. A second identical call finds the bit set and leaves `count_` at 1.
    const std::size_t bit = std::size_t{1} << static_cast<unsigned>(trait);
    std::size_t& traits = traits_by_position_[position];
    if ((traits & bit) == 0) {
        traits |= bit;
        ++count_;
    }
}

TokenStream trait_tokens(Trait trait) {
    TokenTree name = TokenTree::make_ident(trait_name(trait), call_site_span);
    return quote("::core::fmt::#name"_template, {{"name", name}});
}

TokenStream Display::to_tokens() const {
    // The function form is tested first because it has no literal to print. The template puts no
    // separator between `#args` and `__formatter`, so nonempty arguments must end with their own
    // comma.
    if (!fmt_function.empty()) {
        return quote("#path(#args __formatter)"_template, {{"path", fmt_function}, {"args", fmt_args}});
    }
    if (needs_write_macro) {
        return quote("::core::write!(__formatter, #literal #args)"_template,
                     {{"literal", fmt_literal}, {"args", fmt_args}});
    }
    // `write_str` prints the text verbatim, so a literal with placeholders or doubled braces must
    // have `needs_write_macro` set before it gets here.
    return quote("__formatter.write_str(#literal)"_template, {{"literal", fmt_literal}});
}

Span Attrs::span_or(Span fallback) const {
    // A display made from `fmt = path` never had its `fmt_literal` set, so the first token of the
    // path supplies the span.
    if (display && !display.fmt_function.empty()) {
        return display.fmt_function.front().span;
    }
    if (display) {
        return display.fmt_literal.span;
    }
    if (transparent) {
        return transparent.span;
    }
    return fallback;
}

// Attributes with other paths are passed over, and the first error ends the walk, leaving the
// slots filled so far.
Status get_into(Attrs& attrs, NodeList<Attribute> list) {
    for (const Attribute& attr : list) {
        if (attr.path_is("error")) {
            BREVANE_TRY(parse_error_attribute(attrs, attr));
        } else if (attr.path_is("source")) {
            BREVANE_TRY(record_bare(attrs.source, attr, "duplicate #[source] attribute"));
        } else if (attr.path_is("backtrace")) {
            BREVANE_TRY(record_bare(attrs.backtrace, attr, "duplicate #[backtrace] attribute"));
        } else if (attr.path_is("from")) {
            // `#[from(...)]` and `#[from = ...]` do not count at all.
            if (attr.kind != Attribute::Kind::Path) {
                continue;
            }
            if (attrs.from != nullptr) {
                return duplicate(attr, "duplicate #[from] attribute");
            }
            attrs.from = &attr;
        }
    }
    return success();
}

Status parse_error_attribute(Attrs& attrs, const Attribute& attr) {
    BREVANE_TRY_ASSIGN(list, attr.require_list());
    Parser input(list->contents(), list->span);
    if (peek_string_literal(input)) {
        BREVANE_TRY(parse_display(attrs, attr, input));
    } else if (input.peek_ident("fmt") && input.peek_punct_seq_at(1, "=")) {
        BREVANE_TRY(parse_fmt_function(attrs, attr, input));
    } else if (TransparentKeyword::peek(input)) {
        BREVANE_TRY(parse_transparent(attrs, attr, input));
    } else {
        return input.error(expected_error_argument());
    }
    // `parse_transparent` stops right after its keyword, so this is what catches anything behind
    // it, even a lone trailing comma.
    return input.expect_end();
}

}  // namespace brevane
