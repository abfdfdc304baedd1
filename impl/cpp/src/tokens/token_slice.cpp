/*
 * Keeps a token range as a view into a stream another owner holds, and turns it into a stream of
 * its own only when stream() is asked for one.
 */
#include "tokens/token_slice.h"

#include <utility>

namespace brevane {

TokenSlice::TokenSlice(TokenStream copied)
    : owner_(make_stream(std::move(copied))), end_(static_cast<std::uint32_t>(owner_->size())) {}

TokenSlice::TokenSlice(const TokenStream* owner, std::size_t begin, std::size_t end)
    : owner_(owner), begin_(static_cast<std::uint32_t>(begin)), end_(static_cast<std::uint32_t>(end)) {}

const TokenStream& TokenSlice::stream() const {
    static const TokenStream none;
    if (owner_ == nullptr) {
        return none;
    }
    // A range covering its whole owner is returned as it stands; afterwards the slice covers its
    // copy exactly, so later calls copy nothing.
    if (begin_ != 0 || end_ != owner_->size()) {
        owner_ = make_stream(TokenStream(owner_->begin() + begin_, owner_->begin() + end_));
        begin_ = 0;
        end_ = static_cast<std::uint32_t>(owner_->size());
    }
    return *owner_;
}

}  // namespace brevane
