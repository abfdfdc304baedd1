#include "syntax/token_slice.h"

#include <utility>

namespace brevane {

TokenSlice::TokenSlice(TokenStream copied) : copied_(std::move(copied)), filled_(true) {}

TokenSlice::TokenSlice(std::shared_ptr<const TokenStream> owner, std::size_t begin, std::size_t end)
    : owner_(std::move(owner)), begin_(begin), end_(end), filled_(false) {}

const TokenStream& TokenSlice::stream() const {
    if (!filled_) {
        if (begin_ == 0 && end_ == owner_->size()) {
            return *owner_;
        }
        copied_.assign(owner_->begin() + static_cast<std::ptrdiff_t>(begin_),
                       owner_->begin() + static_cast<std::ptrdiff_t>(end_));
        filled_ = true;
    }
    return copied_;
}

const TokenTree& TokenSlice::front() const {
    return filled_ ? copied_.front() : (*owner_)[begin_];
}

const TokenTree& TokenSlice::back() const {
    return filled_ ? copied_.back() : (*owner_)[end_ - 1];
}

}  // namespace brevane
