// What the user's crate can name, which decides a few paths of the generated
// code: the error trait through `std` or `::core` (a `#![no_std]` crate), and
// whether `std::error::Request` exists for `provide` methods.
//
// The C entry sets it for the duration of one derive (`TargetScope`); the
// stages read it where a path depends on it, so their signatures stay those
// of a single fixed target. Per thread, as rustc may expand on several.
#pragma once

#include "syntax/token.h"

namespace brevane {

struct Target {
    // `std` can be named; else only `::core` items (and no backtraces).
    bool has_std = true;
    // `std::error::Request` exists: backtrace fields get a `provide` method.
    bool has_provide = true;
};

const Target& current_target();

// Makes `target` current until destroyed; scopes nest.
class TargetScope {
 public:
    explicit TargetScope(Target target);
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

 private:
    Target previous_;
};

// `std::error::Error`, or `::core::error::Error` without `std`; every token
// at `span`.
TokenStream error_trait_path(Span span = call_site_span);
// `std::error::Error + 'static` (or the `::core` path): a source's bound.
TokenStream error_source_bound();

}  // namespace brevane
