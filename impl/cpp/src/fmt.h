// Format-string processing. `expand_shorthand` (fmt.cpp) turns field
// placeholders such as `{path}`, `{0:?}` and `{r#type}` of a display attribute
// into implicit named arguments and records which formatting trait each field
// needs. Model building calls it with the members of the fields in scope;
// this layer knows nothing else of the model. Before it adds an implicit
// argument it asks `explicit_named_args` (fmt_named_args.cpp) which names the
// user already bound (`path = ...`).
//
// Discovery has a precise strategy that steps over the arguments one whole
// expression at a time (with the expression scanner, scan_expr.h) and an
// approximate one that only looks for `, name =` at the top level. It never
// reports an error.
#pragma once

#include <cstddef>

#include "attr.h"
#include "member.h"
#include "parse/cursor.h"
#include "parse/nodes.h"
#include "tokens/result.h"
#include "tokens/text_view.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace brevane {

// Rewrites the `{field}`, `{0}` and `{r#name}` placeholders of `display` into
// implicit named arguments bound to the fields addressed by `fields` (in
// declaration order); never fails. For a formatting function (`fmt = path`)
// the arguments become the bindings of `fields` instead.
void expand_shorthand(Display& display, NodeList<Member> fields);

// The names bound explicitly in format arguments: the name identifiers
// (`r#x` for a raw identifier), in the order written, repeats kept.
// Always succeeds and consumes the whole input.
TokenStream explicit_named_args(Parser& input);
Result<TokenStream> try_explicit_named_args(Parser& input);
Result<TokenStream> fallback_explicit_named_args(Parser& input);

// The longest leading run of ASCII digits; removed from `rest` (the
// result views what `rest` viewed).
TextView take_int(TextView& rest);
// An optional `r#` and the longest run of ASCII letters, digits and `_`;
// removed from `rest`.
TextView take_ident(TextView& rest);

}  // namespace brevane
