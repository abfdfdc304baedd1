/*
 * Gives out a range of a shared token stream as a stream of its own, copying only when the range
 * is not the whole stream.
 */
#include "syntax/token_slice.h"

#include <utility>

namespace brevane {

TokenSlice::TokenSlice(TokenStream copied)
    : owner_(std::make_shared<const TokenStream>(std::move(copied))),
      end_(static_cast<std::uint32_t>(owner_->size())) {}

TokenSlice::TokenSlice(std::shared_ptr<const TokenStream> owner, std::size_t begin, std::size_t end)
    : owner_(std::move(owner)),
      begin_(static_cast<std::uint32_t>(begin)),
      end_(static_cast<std::uint32_t>(end)) {}

const TokenStream& TokenSlice::stream() const {
    static const TokenStream none;
    if (!owner_) {
        return none;
    }
    if (begin_ != 0 || end_ != owner_->size()) {
        // A range 2..5 becomes an owned stream of three trees with bounds 0..3, so later calls
        // skip the copy and return the same object. The slice also drops its share of the larger
        // stream.
        owner_ = std::make_shared<const TokenStream>(owner_->begin() + begin_, owner_->begin() + end_);
        begin_ = 0;
        end_ = static_cast<std::uint32_t>(owner_->size());
    }
    return *owner_;
}

}  // namespace brevane
