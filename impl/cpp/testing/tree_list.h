// The top-level trees of a token range by position, for the tools and tests
// that read token sequences by index (a flat stream steps over whole trees
// only forwards).
#pragma once

#include <cstddef>
#include <vector>

#include "tokens/token.h"

namespace brevane {

class TreeList {
 public:
    explicit TreeList(TokenRange range) {
        for (const TokenTree& tree : range) {
            trees_.push_back(&tree);
        }
    }

    std::size_t size() const { return trees_.size(); }
    bool empty() const { return trees_.empty(); }
    // A tree in its array: its contents are reachable from it.
    const TokenTree& operator[](std::size_t i) const { return *trees_[i]; }
    const TokenTree& back() const { return *trees_.back(); }

 private:
    std::vector<const TokenTree*> trees_;
};

}  // namespace brevane
