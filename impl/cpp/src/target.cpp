#include "target.h"

#include "quote/quote.h"

namespace brevane {

TokenStream error_trait_path(const Target& target, Span span) {
    const char* path = target.has_std ? "std::error::Error" : "::core::error::Error";
    return quote_spanned(span, path);
}

TokenStream error_source_bound(const Target& target) {
    return quote("#error_trait + 'static", {{"error_trait", error_trait_path(target)}});
}

}  // namespace brevane
