#include "syntax/text.h"

#include <cstring>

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
    if (text.size() > left_) {
        // A long text gets a block of its own, so the current block's rest
        // stays usable.
        std::size_t size = text.size() > block_size / 4 ? text.size() : block_size;
        blocks_.push_back(std::make_unique<char[]>(size));
        char* block = blocks_.back().get();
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

TextPool::Scope::Scope(TextPool& pool) : previous_(current_pool) {
    current_pool = &pool;
}

TextPool::Scope::~Scope() {
    current_pool = previous_;
}

Text make_text(std::string_view text) {
    return current().store(text);
}

}  // namespace brevane
