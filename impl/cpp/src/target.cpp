#include "target.h"

#include "quote/quote.h"

namespace brevane {

// `::core` whatever the target: cargo unifies brevane's features across a
// build, so a `#![no_std]` crate may get the `std` entry point and must still
// compile. Since Rust 1.81 it is the same trait as `std::error::Error`.
TokenStream error_trait_path(const Target&, Span span) {
    return quote_spanned(span, "::core::error::Error"_template);
}

TokenStream error_source_bound(const Target& target) {
    return quote("#error_trait + 'static"_template, {{"error_trait", error_trait_path(target)}});
}

}  // namespace brevane
