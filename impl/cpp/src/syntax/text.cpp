/*
 * Copies text into blocks that a pool fills front to back and frees together when it is destroyed,
 * so a stored text must not outlive its pool. `make_text` stores into the pool of the innermost
 * open scope on the calling thread, or into a per-thread pool when no scope is open.
 */
#include "syntax/text.h"

#include <cstring>
#include <new>
#include <ostream>

namespace brevane {

namespace {

// Large enough that a small declaration needs one or two blocks.
constexpr std::size_t block_size = 4096;

thread_local TextPool* current_pool = nullptr;

TextPool& current() {
    if (current_pool != nullptr) {
        return *current_pool;
    }
    thread_local TextPool thread_pool;
    return thread_pool;
}

}  // namespace

Text TextPool::store(std::string_view text) {
    if (text.empty()) {
        return Text();
    }
    // With 100 bytes left, a 2000-byte text gets a 2000-byte block and the 100 stay usable; a
    // 300-byte text starts a new 4096-byte block and gives them up.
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

TextPool::~TextPool() {
    while (last_ != nullptr) {
        // The link lies inside the memory about to be freed, so it is read first.
        Block* previous = last_->previous;
        delete[] reinterpret_cast<char*>(last_);
        last_ = previous;
    }
}

char* TextPool::new_block(std::size_t size) {
    char* memory = new char[sizeof(Block) + size];
    last_ = new (memory) Block{last_};
    return memory + sizeof(Block);
}

// Scopes must end in reverse order of opening, on the same thread, since each one restores the
// pool it found.
TextPool::Scope::Scope(TextPool& pool) : previous_(current_pool) {
    current_pool = &pool;
}

TextPool::Scope::~Scope() {
    current_pool = previous_;
}

Text make_text(std::string_view text) {
    return current().store(text);
}

std::string operator+(const std::string& a, Text b) {
    return a + std::string(b.view());
}

std::string operator+(Text a, const std::string& b) {
    return std::string(a.view()) + b;
}

std::string operator+(const char* a, Text b) {
    return a + std::string(b.view());
}

std::string operator+(Text a, const char* b) {
    return std::string(a.view()) + b;
}

std::ostream& operator<<(std::ostream& out, Text text) {
    return out << text.view();
}

}  // namespace brevane
