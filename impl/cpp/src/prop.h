// Field roles: which field of a struct or variant is the source (the underlying
// error), the from field (what a generated `From` takes) and the backtrace.
// Pure queries over the model: they allocate nothing, report nothing and return
// pointers into the model. Validation and generation both call them, so both
// see the same roles. The methods of the same names on `Struct`, `Variant`,
// `Field` and `Enum` (ast.h) are defined beside these.
#pragma once

#include <vector>

#include "ast.h"
#include "syntax/ty.h"

namespace brevane {

const Field* from_field(const std::vector<Field>& fields);
// An attribute (`#[from]` or `#[source]`) beats the name `source`.
const Field* source_field(const std::vector<Field>& fields);
// `#[backtrace]` beats a field whose type is a backtrace.
const Field* backtrace_field(const std::vector<Field>& fields);
// The backtrace field unless it is the from field itself.
const Field* distinct_backtrace_field(const Field* backtrace, const Field* from);

// A path type whose last segment is `Backtrace` without generic arguments.
bool type_is_backtrace(const Type& type);

}  // namespace brevane
