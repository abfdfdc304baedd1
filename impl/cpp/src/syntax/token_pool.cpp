/*
 * Stores token text and token streams for as long as a pool lives, so tokens can refer to both by
 * plain pointer. Text is bumped into linked blocks and streams are built in linked chunks. The
 * free functions at the end pick the pool through a per-thread pointer, which `Scope` sets and
 * restores.
 */
#include "syntax/token_pool.h"

#include <cstring>
#include <new>
#include <utility>

namespace brevane {

namespace {

// Large enough that a small declaration needs one or two blocks.
constexpr std::size_t block_size = 4096;

thread_local TokenPool* current_pool = nullptr;

TokenPool& current() {
    if (current_pool != nullptr) {
        return *current_pool;
    }
    thread_local TokenPool thread_pool;
    return thread_pool;
}

}  // namespace

Text TokenPool::store(std::string_view text) {
    if (text.empty()) {
        return Text();
    }
    // With 100 bytes left, a 200-byte text opens a fresh 4096-byte block and abandons the 100,
    // while a 2000-byte text gets its own block and leaves `free_` and `left_` alone.
    if (text.size() > left_) {
        // A long text gets a block of its own, so the current block's rest
        // stays usable.
        std::size_t size = text.size() > block_size / 4 ? text.size() : block_size;
        char* block = new_block(size);
        if (size != block_size) {
            std::memcpy(block, text.data(), text.size());
            return Text(block, static_cast<std::uint32_t>(text.size()));
        }
        free_ = block;
        left_ = size;
    }
    char* at = free_;
    std::memcpy(at, text.data(), text.size());
    free_ += text.size();
    left_ -= text.size();
    return Text(at, static_cast<std::uint32_t>(text.size()));
}

// Group contents, a chunk at a time: the pool hands out their addresses.
struct TokenPool::StreamChunk {
    static constexpr std::size_t capacity = 64;

    StreamChunk* previous = nullptr;
    std::size_t used = 0;
    // Raw bytes: only the first `used` slots hold a live stream.
    alignas(TokenStream) unsigned char storage[capacity * sizeof(TokenStream)];

    TokenStream* at(std::size_t i) { return std::launder(reinterpret_cast<TokenStream*>(storage) + i); }
};

const TokenStream* TokenPool::store(TokenStream&& stream) {
    if (streams_ == nullptr || streams_->used == StreamChunk::capacity) {
        auto* chunk = new StreamChunk;
        chunk->previous = streams_;
        streams_ = chunk;
    }
    auto* stored =
        new (streams_->storage + streams_->used * sizeof(TokenStream)) TokenStream(std::move(stream));
    // Counted only after construction, so a constructor that throws leaves no slot for the
    // destructor to mistake for a stream.
    ++streams_->used;
    return stored;
}

TokenPool::~TokenPool() {
    // Streams go before the text blocks, so the text their tokens point to still exists while they
    // are destroyed.
    while (streams_ != nullptr) {
        for (std::size_t i = 0; i < streams_->used; ++i) {
            streams_->at(i)->~TokenStream();
        }
        StreamChunk* previous = streams_->previous;
        delete streams_;
        streams_ = previous;
    }
    while (last_ != nullptr) {
        Block* previous = last_->previous;
        delete[] reinterpret_cast<char*>(last_);
        last_ = previous;
    }
}

char* TokenPool::new_block(std::size_t size) {
    char* memory = new char[sizeof(Block) + size];
    last_ = new (memory) Block{last_};
    return memory + sizeof(Block);
}

// Remembering the pool it replaces lets scopes nest, provided they end in reverse order on the
// thread that opened them.
TokenPool::Scope::Scope(TokenPool& pool) : previous_(current_pool) {
    current_pool = &pool;
}

TokenPool::Scope::~Scope() {
    current_pool = previous_;
}

Text make_text(std::string_view text) {
    return current().store(text);
}

const TokenStream* make_stream(TokenStream&& stream) {
    return current().store(std::move(stream));
}

}  // namespace brevane
