// What the user's crate can name, which decides a few paths of the generated
// code: the error trait through `std` or `::core` (a `#![no_std]` crate), and
// whether `std::error::Request` exists for `provide` methods.
//
// A plain value: the C entry decodes it from its flags and passes it down to
// validation and generation, the only stages whose result depends on it.
#pragma once

#include "tokens/token.h"

namespace brevane {

struct Target {
    // `std` can be named; else only `::core` items (and no backtraces).
    bool has_std = true;
    // `std::error::Request` exists: backtrace fields get a `provide` method.
    bool has_provide = true;
};

// `std::error::Error`, or `::core::error::Error` without `std`; every token
// at `span`.
TokenStream error_trait_path(const Target& target, Span span = call_site_span);
// `std::error::Error + 'static` (or the `::core` path): a source's bound.
TokenStream error_source_bound(const Target& target);

}  // namespace brevane
