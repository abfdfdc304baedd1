#include "parse/attribute.h"

#include <utility>

namespace brevane {

namespace {

TextBuffer path_text(const Attribute& attr) {
    return to_string(attr.path);
}

// The path at the start of the meta (`error`, `a::b`, `::c`) into
// `attr.path`; false, with `attr` untouched, when there is none of our forms.
bool read_meta_path(Parser& input, Attribute& attr) {
    Parser start = input.fork();
    bool leading = input.peek_punct_seq("::");
    if (leading) {
        input.skip_punct_seq("::").value();
    }
    std::size_t segments = 0;
    TokenTree last{};
    while (input.peek_ident()) {
        last = input.parse_ident().value();
        ++segments;
        if (!input.peek_punct_seq("::")) {
            break;
        }
        input.skip_punct_seq("::").value();
        if (!input.peek_ident()) {
            // `error::<T>` and the like: not a path form of ours.
            return false;
        }
    }
    if (segments == 0) {
        return false;
    }
    attr.path = input.tokens_since(start);
    if (!leading && segments == 1) {
        // The identifier itself: in `#[$m]` from a `$m:meta` fragment the
        // path's last token is the invisible group around it.
        attr.single_ident = std::move(last);
    }
    return true;
}

// What follows the path: nothing, one delimited group, or `= value`;
// anything else leaves the kind `Other`.
void read_meta_after_path(Parser& input, Attribute& attr) {
    if (input.is_empty()) {
        attr.kind = Attribute::Kind::Path;
        return;
    }
    const TokenTree* next = input.peek();
    if (next->is_group() && next->delimiter != Delimiter::None) {
        input.skip_token_tree().value();
        if (input.is_empty()) {
            attr.kind = Attribute::Kind::List;
            attr.list = next;
        }
        return;
    }
    if (next->is_punct('=')) {
        attr.eq = input.parse_punct('=').value();
        attr.value = input.parse_rest();
        attr.kind = Attribute::Kind::NameValue;
    }
}

// Reads the meta inside the brackets; never fails, an unusual form is `Other`.
void read_meta(Attribute& attr) {
    Parser input(attr.brackets->contents(), attr.brackets->span);
    if (read_meta_path(input, attr)) {
        read_meta_after_path(input, attr);
    }
}

}  // namespace

Status Attribute::require_bare_path() const {
    switch (kind) {
        case Kind::Path:
            return success();
        case Kind::List:
            return Error::at(list->span, concat({"unexpected token in attribute: #[", path_text(*this),
                                                 "] takes no arguments"}));
        case Kind::NameValue:
            return Error::at(eq->span, concat({"unexpected token in attribute: #[", path_text(*this),
                                               "] takes no value"}));
        case Kind::Other:
            break;
    }
    return Error::spanned(tokens(), concat({"expected #[", path_text(*this), "]"}));
}

Result<const TokenTree*> Attribute::require_list() const {
    switch (kind) {
        case Kind::List:
            return list;
        case Kind::Path:
            return Error::spanned(path, concat({"expected attribute arguments in parentheses: #[",
                                                path_text(*this), "(...)]"}));
        case Kind::NameValue:
            return Error::at(eq->span, concat({"expected parentheses: #[", path_text(*this), "(...)]"}));
        case Kind::Other:
            break;
    }
    return Error::spanned(
        tokens(), concat({"expected attribute arguments in parentheses: #[", path_text(*this), "(...)]"}));
}

Result<NodeList<Attribute>> parse_outer_attributes(Parser& input) {
    ListBuilder<Attribute, 4> attrs;
    while (input.peek_punct('#') && input.peek(1) != nullptr && input.peek(1)->is_group(Delimiter::Bracket)) {
        Attribute& attr = attrs.emplace_back();
        Parser start = input.fork();
        BREVANE_TRY(input.skip_punct('#'));
        BREVANE_TRY_ASSIGN(brackets, input.parse_group(Delimiter::Bracket));
        attr.pound_and_brackets = input.tokens_since(start);
        attr.brackets = brackets;
        read_meta(attr);
    }
    return attrs.finish();
}

}  // namespace brevane
