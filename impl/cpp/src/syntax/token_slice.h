// The trees a parse consumed, kept as a range of the stream they lie in
// instead of a copy: a declaration with many fields would otherwise copy
// every field's tokens once per level of its type. The range holds the
// stream's owner, so it stays valid however long the slice lives; a range
// that crosses invisible groups is copied.
#pragma once

#include <cstddef>
#include <memory>

#include "syntax/token.h"

namespace brevane {

class TokenSlice {
 public:
    TokenSlice() = default;
    explicit TokenSlice(TokenStream copied);
    TokenSlice(std::shared_ptr<const TokenStream> owner, std::size_t begin, std::size_t end);

    // The trees as a stream; a range is copied out on the first call.
    const TokenStream& stream() const;
    bool empty() const { return filled_ || !owner_ ? copied_.empty() : begin_ == end_; }
    // First and last tree; the slice must not be empty.
    const TokenTree& front() const;
    const TokenTree& back() const;

 private:
    std::shared_ptr<const TokenStream> owner_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // The trees of a range once asked for, or the trees given.
    mutable TokenStream copied_;
    mutable bool filled_ = true;
};

}  // namespace brevane
