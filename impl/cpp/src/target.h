// What the user's crate can name: whether backtrace fields are possible
// (`std`), and whether `std::error::Request` exists for `provide` methods.
// The error trait is named through `::core` on every target, so the output
// for a declaration without backtraces is the same whichever features cargo
// unifies.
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

// `::core::error::Error`, every token at `span`.
TokenStream error_trait_path(const Target& target, Span span = call_site_span);
// `::core::error::Error + 'static`: a source's bound.
TokenStream error_source_bound(const Target& target);

}  // namespace brevane
