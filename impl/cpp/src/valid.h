// Validation: the ordered rules that reject every misuse of the helper
// attributes that generation could not turn into correct code. It runs on the
// finished model (after enum variants inherited their display or transparent
// attribute) and stops at the first violated rule with one error spanned at
// the offending tokens. It changes nothing in the model.
#pragma once

#include <vector>

#include "ast.h"
#include "syntax/result.h"
#include "syntax/ty.h"

namespace brevane {

Status validate(const Input& input);
Status validate(const Struct& item);
Status validate(const Enum& item);
Status validate(const Variant& variant);
Status validate(const Field& field);

Status check_non_field_attrs(const Attrs& attrs);
Status check_field_attrs(const std::vector<Field>& fields);
bool same_member(const Field& a, const Field& b);
bool contains_non_static_lifetime(const Type& type);

}  // namespace brevane
