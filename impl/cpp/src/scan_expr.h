// The expression scanner: steps over one format-argument expression without
// building a syntax tree, so that a `,` or `=` inside an expression is not
// taken for an argument separator or a name binding. A table-driven state
// machine (26 states, 108 rules, data in scan_expr.cpp) reads tokens from the
// cursor and stops in front of the `,` that ends the argument, or at the end of
// the input. It only accepts the expressions that can appear as format
// arguments and checks nothing about their meaning.
#pragma once

#include "parse/cursor.h"
#include "tokens/result.h"

namespace brevane {

// On success the input stands before the `,` after the expression, or at the
// end; "unsupported expression" (or a path/type parse error) otherwise.
Status scan_expr(Parser& input);

}  // namespace brevane
