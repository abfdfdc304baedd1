// The driver and the generated implementations. `derive` runs model building,
// validation and generation in this order; the first failure becomes one
// `::core::compile_error!` followed by two placeholder implementations (the
// fallback), so the user sees the reported problem and not a cascade of
// missing-trait errors at every use of the type. Generation itself cannot
// fail: it relies on what validation established.
#pragma once

#include "ast.h"
#include "parse/item.h"
#include "target.h"
#include "tokens/result.h"
#include "tokens/token.h"

namespace brevane {

// Every stage gets the `target` the C entry decoded; see target.h.
TokenStream derive(const Declaration& declaration, const Target& target);
Result<TokenStream> try_expand(const Declaration& declaration, const Target& target);
TokenStream fallback(const Declaration& declaration, const Error& error, const Target& target);

// `std::error::Error`, `Display` and `From` implementations of a struct.
TokenStream impl_struct(Struct input, const Target& target);
// The same for an enum, with one match arm per variant.
TokenStream impl_enum(Enum input, const Target& target);

}  // namespace brevane
