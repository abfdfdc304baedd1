// Questions about the shape of a field's type as written: is it an `Option`,
// is it a backtrace, what does an `Option` wrap. Decided from the path alone
// (the derive cannot resolve names), looking through the invisible groups that
// `$t:ty` fragments arrive in. Depends on the type syntax only.
#pragma once

#include "parse/ty.h"
#include "tokens/token.h"

namespace brevane {

// `T` when `type` is a path whose last segment is `Option<T>`; else null.
const Type* type_parameter_of_option(const Type& type);
bool type_is_option(const Type& type);
// The inner type of an optional type, else the type itself, as written.
TokenRange unoptional_type(const Type& type);
// A path type whose last segment is `Backtrace` without generic arguments.
bool type_is_backtrace(const Type& type);
// `Backtrace` or `Option<Backtrace>` as `type_is_backtrace` reads them: a
// backtrace field whose type the derive can take for a backtrace.
bool type_is_spelled_backtrace(const Type& type);
// A shared reference to a path whose last segment is `Location`, as in
// `&'static core::panic::Location<'static>`: a caller location.
bool type_is_location(const Type& type);

}  // namespace brevane
