// Validation: the ordered rules that reject every misuse of the helper
// attributes that generation could not turn into correct code. It runs on the
// finished model (after enum variants inherited their display or transparent
// attribute) and stops at the first violated rule with one error spanned at
// the offending tokens. It changes nothing in the model.
#pragma once

#include "ast.h"
#include "target.h"
#include "tokens/result.h"

namespace brevane {

// The first violated rule as an error, or success.
// `target` decides whether backtrace fields are allowed.
Status validate(const Input& input, const Target& target);

}  // namespace brevane
