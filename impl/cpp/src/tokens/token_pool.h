#pragma once

#include <cstddef>

#include "tokens/text.h"
#include "tokens/text_view.h"

namespace brevane {

// Append-only storage for token text (and for nodes that need no
// destructor): nothing it holds moves or dies before the pool, so a token is
// a plain value that copies and dies without touching the heap.
//
// Text is stored in the pool that is current on the calling thread when
// they are made. The C entry makes one pool current for the whole call (its
// tokens die before it returns); a compiled quote template and the table of
// trait bounds, which outlive the call that makes them, own a pool each.
// Without a current pool, text goes to one pool that lives as long as the
// process (tests and tools; the C entry always has a pool of its own).
class TokenPool {
 public:
    TokenPool() = default;
    ~TokenPool();
    TokenPool(const TokenPool&) = delete;
    TokenPool& operator=(const TokenPool&) = delete;
    // What was stored stays where it is: only the ownership of the blocks
    // moves, and the moved-from pool is empty.
    TokenPool(TokenPool&& other) noexcept;
    TokenPool& operator=(TokenPool&& other) noexcept;

    Text store(TextView text);
    // Storage for nodes that need no destructor (type nodes): they die with
    // the pool, all at once, instead of one free each.
    void* allocate(std::size_t size, std::size_t align);

    // Makes `pool` current on this thread until the scope ends.
    class Scope {
     public:
        explicit Scope(TokenPool& pool);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

     private:
        TokenPool* previous_;
    };

 private:
    // Each block starts with the pointer to the one made before it.
    struct alignas(alignof(std::max_align_t)) Block {
        Block* previous;
    };
    char* new_block(std::size_t size);
    void free_all();
    void take(TokenPool& other);

    Block* last_ = nullptr;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// A copy of `text` in the thread's current `TokenPool`.
Text make_text(TextView text);

// `size` bytes aligned to `align` in the thread's current `TokenPool`.
void* pool_allocate(std::size_t size, std::size_t align);

}  // namespace brevane
