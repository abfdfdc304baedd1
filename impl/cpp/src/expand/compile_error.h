// An error of the user's declaration, as the tokens that make the compiler
// report it.
#pragma once

#include "tokens/result.h"
#include "tokens/token.h"

namespace brevane {

// `::core::compile_error! { "message" }`: the path and `!` carry the start of
// the error's span, the brace group and the literal carry its end, so the
// compiler underlines the whole range.
TokenStream to_compile_error(const Error& error);

}  // namespace brevane
