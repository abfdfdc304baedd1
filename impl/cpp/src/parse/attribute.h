// Outer attributes (`#[...]`, doc comments already arrive as `#[doc = "..."]`)
// and their meta forms: a bare path, a path with a delimited argument list, or
// `path = value`. Attributes that fit none of these are kept as `Other`: only
// the derive's own attributes are ever looked at closely, and the others must
// not produce errors.
#pragma once

#include "parse/cursor.h"
#include "parse/nodes.h"
#include "tokens/result.h"
#include "tokens/text_view.h"
#include "tokens/token.h"

namespace brevane {

struct Attribute {
    enum class Kind { Path, List, NameValue, Other };

    // `#` and the bracket group, as written.
    TokenRange pound_and_brackets;
    // The bracket group, in its array.
    const TokenTree* brackets = nullptr;
    Kind kind = Kind::Other;
    // The path tokens as written; `single_ident` is set when the path is one
    // identifier without a leading `::`.
    TokenRange path;
    OptionalToken single_ident;
    // Kind::List: the delimited argument group, in its array.
    const TokenTree* list = nullptr;
    // Kind::NameValue: the `=` and the value tokens.
    OptionalToken eq;
    TokenRange value;

    // Errors about the whole attribute span these.
    TokenRange tokens() const { return pound_and_brackets; }
    bool path_is(TextView word) const { return single_ident && single_ident->text == word; }
    // The bare-path form check: `#[name(...)]` and `#[name = ...]` are errors.
    Status require_bare_path() const;
    // The argument-list form check: `#[name]` and `#[name = ...]` are errors.
    Result<const TokenTree*> require_list() const;
};

Result<NodeList<Attribute>> parse_outer_attributes(Parser& input);

}  // namespace brevane
