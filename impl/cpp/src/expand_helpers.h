// Token fragments that struct and enum generation share: the pattern that binds
// every field, `Option<T>` recognition and unwrapping, the field initializers
// of a generated `From`, and the optional import of the display adapter.
// Pure functions of the model; they never fail on validated input.
#pragma once

#include <vector>

#include "ast.h"
#include "syntax/token.h"
#include "syntax/ty.h"

namespace brevane {

// `T` when `type` is a path whose last segment is `Option<T>`; else null.
const Type* type_parameter_of_option(const Type& type);
bool type_is_option(const Type& type);
// The inner type of an optional type, else the type itself, as written.
TokenStream unoptional_type(const Type& type);
// `{ a, b }`, `(_0, _1)` or `{}`.
TokenStream fields_pat(const std::vector<Field>& fields);
// `use brevane::__private::AsDisplay as _;` when `needed`, else nothing.
TokenStream use_as_display(bool needed);
// `{ member: source, backtrace: ..., }` for a generated `from(source)`.
TokenStream from_initializer(const Field& from_field, const Field* backtrace_field);

}  // namespace brevane
