#include "tokens/token_pool.h"

#include <cstdint>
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

void* TokenPool::allocate(std::size_t size, std::size_t align) {
    // `align` is a power of two.
    std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(free_)) & (align - 1);
    if (free_ == nullptr || padding + size > left_) {
        // A large request gets a block of its own, so the current block's
        // rest stays usable.
        std::size_t block_bytes = size > block_size / 4 ? size : block_size;
        char* block = new_block(block_bytes);
        if (block_bytes != block_size) {
            return block;
        }
        free_ = block;
        left_ = block_bytes;
        padding = 0;
    }
    char* at = free_ + padding;
    free_ = at + size;
    left_ -= padding + size;
    return at;
}

Text TokenPool::store(std::string_view text) {
    if (text.empty()) {
        return Text();
    }
    if (text.size() > left_) {
        char* block = static_cast<char*>(allocate(text.size(), 1));
        std::memcpy(block, text.data(), text.size());
        return Text(block, static_cast<std::uint32_t>(text.size()));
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
    ++streams_->used;
    return stored;
}

TokenPool::~TokenPool() {
    free_all();
}

TokenPool::TokenPool(TokenPool&& other) noexcept {
    take(other);
}

TokenPool& TokenPool::operator=(TokenPool&& other) noexcept {
    if (this != &other) {
        free_all();
        take(other);
    }
    return *this;
}

void TokenPool::take(TokenPool& other) {
    last_ = other.last_;
    streams_ = other.streams_;
    free_ = other.free_;
    left_ = other.left_;
    other.last_ = nullptr;
    other.streams_ = nullptr;
    other.free_ = nullptr;
    other.left_ = 0;
}

void TokenPool::free_all() {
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
    free_ = nullptr;
    left_ = 0;
}

char* TokenPool::new_block(std::size_t size) {
    char* memory = new char[sizeof(Block) + size];
    last_ = new (memory) Block{last_};
    return memory + sizeof(Block);
}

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

void* pool_allocate(std::size_t size, std::size_t align) {
    return current().allocate(size, align);
}

}  // namespace brevane
