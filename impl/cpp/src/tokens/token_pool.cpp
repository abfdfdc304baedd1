#include "tokens/token_pool.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "tokens/process_lock.h"

namespace brevane {

namespace {

// Large enough that a small declaration needs one or two blocks.
constexpr std::size_t block_size = 4096;

thread_local TokenPool* current_pool = nullptr;

// Text made with no pool current (tests and tools) lives as long as the
// process, in one pool behind a lock. Not a pool per thread: a thread-local
// object with a destructor is unsound where TLS is emulated (MinGW frees the
// variable's storage before running its destructor). Made on first use and
// never destroyed, so a thread still running at exit can use it.
struct FallbackPool {
    ProcessMutex& mutex = new_process_mutex();
    TokenPool pool;
};

FallbackPool& fallback() {
    static FallbackPool& fallback = *new FallbackPool();
    return fallback;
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

Text TokenPool::store(TextView text) {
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
    free_ = other.free_;
    left_ = other.left_;
    other.last_ = nullptr;
    other.free_ = nullptr;
    other.left_ = 0;
}

void TokenPool::free_all() {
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

Text make_text(TextView text) {
    if (current_pool != nullptr) {
        return current_pool->store(text);
    }
    FallbackPool& pool = fallback();
    ProcessLock lock(pool.mutex);
    return pool.pool.store(text);
}

void* pool_allocate(std::size_t size, std::size_t align) {
    if (current_pool != nullptr) {
        return current_pool->allocate(size, align);
    }
    FallbackPool& pool = fallback();
    ProcessLock lock(pool.mutex);
    return pool.pool.allocate(size, align);
}

}  // namespace brevane
