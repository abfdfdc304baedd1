// The derive entry: one `#[derive(Error)]` input in, the generated tokens out.
//
// `derive_error` parses the declaration and hands it to the driver. A
// declaration that does not parse yields only the parser's compile error; the
// driver never fails (its own errors come back as compile errors plus the
// fallback implementations). The C entry of include/brevane/core.h wraps it
// with the wire codec, decodes its flags into the `Target` passed here, and
// catches every exception.
#pragma once

#include "target.h"
#include "tokens/token.h"

namespace brevane {

TokenStream derive_error(TokenStream input, const Target& target);

}  // namespace brevane
