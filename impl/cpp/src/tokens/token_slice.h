// The trees a parse consumed, kept as a range of the stream they lie in
// instead of a copy: a declaration with many fields would otherwise copy
// every field's tokens once per level of its type. The stream is a group's
// content, owned by the token pool like the group itself, so the range stays
// valid as long as the tokens; a range that crosses invisible groups is
// copied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/token.h"

namespace brevane {

class TokenSlice {
 public:
    TokenSlice() = default;
    explicit TokenSlice(TokenStream copied);
    TokenSlice(const TokenStream* owner, std::size_t begin, std::size_t end);

    // The trees as a stream; a part of a stream is copied out on the first
    // call (and the slice then holds the copy).
    const TokenStream& stream() const;
    bool empty() const { return begin_ == end_; }
    // First and last tree; the slice must not be empty.
    const TokenTree& front() const { return (*owner_)[begin_]; }
    const TokenTree& back() const { return (*owner_)[end_ - 1]; }

 private:
    mutable const TokenStream* owner_ = nullptr;
    mutable std::uint32_t begin_ = 0;
    mutable std::uint32_t end_ = 0;
};

}  // namespace brevane
