#include "target.h"

#include "quote/quote.h"

namespace brevane {

TokenStream error_trait_path(const Target& target, Span span) {
    return target.has_std ? quote_spanned(span, "std::error::Error")
                          : quote_spanned(span, "::core::error::Error");
}

TokenStream error_source_bound(const Target& target) {
    return quote("#error_trait + 'static", {{"error_trait", error_trait_path(target)}});
}

}  // namespace brevane
