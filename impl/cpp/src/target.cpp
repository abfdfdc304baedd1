#include "target.h"

#include "syntax/quote.h"

namespace brevane {

namespace {

thread_local Target current;

}  // namespace

const Target& current_target() {
    return current;
}

TargetScope::TargetScope(Target target) : previous_(current) {
    current = target;
}

TargetScope::~TargetScope() {
    current = previous_;
}

TokenStream error_trait_path(Span span) {
    const char* path = current.has_std ? "std::error::Error" : "::core::error::Error";
    return quote_spanned(span, path);
}

TokenStream error_source_bound() {
    return quote("#error_trait + 'static", {{"error_trait", error_trait_path()}});
}

}  // namespace brevane
