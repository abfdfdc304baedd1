// Field roles: which field of a struct or variant is the source (the underlying
// error), the from field (what a generated `From` takes) and the backtrace, and
// what an enum offers as a whole. Pure queries over the model: they allocate
// nothing, report nothing and return pointers into the model. Validation and
// generation both call them, so both see the same roles.
#pragma once

#include "ast.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace brevane {

const Field* from_field(const Vec<Field>& fields);
// An attribute (`#[from]` or `#[source]`) beats the name `source`.
const Field* source_field(const Vec<Field>& fields);
// `#[backtrace]` beats a field whose type is a backtrace.
const Field* backtrace_field(const Vec<Field>& fields);
// The backtrace field unless it is the from field itself.
const Field* distinct_backtrace_field(const Field* backtrace, const Field* from);
// The same for the roles of `fields`.
const Field* distinct_backtrace_field(const Vec<Field>& fields);
// The backtrace field when it is not the source and its type is not spelled
// as a backtrace: the generated code then reaches it through
// `brevane::__private::BacktraceField`, at its type, which checks it.
const Field* checked_backtrace_field(const Vec<Field>& fields);
// A field that a generated `From` fills with `Location::caller()`: of a
// location type (type_shape.h) and without a role attribute.
bool is_location_field(const Field& field);

// Where code that reads a field as a source is placed: the `#[source]` or
// `#[from]` word, else the member.
Span source_span(const Field& field);

// Some variant has a source or is transparent: the enum gets `source()`.
bool has_source(const Enum& item);
// The enum gets a `Display` impl.
bool has_display(const Enum& item);
// Some variant has a backtrace: the enum gets `provide()`.
bool has_backtrace(const Enum& item);

}  // namespace brevane
