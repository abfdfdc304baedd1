// Token text as a cheap handle: identifier and literal text lives in a
// `TextPool` that outlives the tokens, and a token holds only a pointer and a
// length, so copying or destroying a token never touches the heap.
//
// Text is stored in the pool that is current on the calling thread when a
// token is made. The C entry makes one pool current for the whole call (its
// tokens die before it returns); the quote cache keeps one pool per compiled
// template. Without a current pool, text goes to a pool of the thread that
// lives as long as the thread (tests and tools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace brevane {

class Text {
 public:
    Text() = default;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t i) const { return data_[i]; }
    std::string_view view() const { return std::string_view(data_, size_); }
    operator std::string_view() const { return view(); }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return view().substr(pos, n);
    }

    friend bool operator==(Text a, Text b) { return a.view() == b.view(); }
    friend bool operator==(Text a, std::string_view b) { return a.view() == b; }
    friend bool operator==(std::string_view a, Text b) { return a == b.view(); }
    friend bool operator!=(Text a, Text b) { return a.view() != b.view(); }
    friend bool operator!=(Text a, std::string_view b) { return a.view() != b; }
    friend bool operator!=(std::string_view a, Text b) { return a != b.view(); }
    friend bool operator<(Text a, Text b) { return a.view() < b.view(); }

    friend std::string operator+(const std::string& a, Text b);
    friend std::string operator+(Text a, const std::string& b);
    friend std::string operator+(const char* a, Text b);
    friend std::string operator+(Text a, const char* b);
    friend std::ostream& operator<<(std::ostream& out, Text text);

 private:
    friend class TextPool;
    Text(const char* data, std::uint32_t size) : data_(data), size_(size) {}

    const char* data_ = "";
    std::uint32_t size_ = 0;
};

// Append-only storage for token text: blocks are never moved or freed before
// the pool, so every `Text` it hands out stays valid as long as the pool.
class TextPool {
 public:
    TextPool() = default;
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    Text store(std::string_view text);

    // Makes `pool` current on this thread until the scope ends.
    class Scope {
     public:
        explicit Scope(TextPool& pool);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

     private:
        TextPool* previous_;
    };

 private:
    // Each block starts with the pointer to the one made before it.
    struct Block {
        Block* previous;
    };
    char* new_block(std::size_t size);

    Block* last_ = nullptr;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// A copy of `text` in the thread's current pool.
Text make_text(std::string_view text);

}  // namespace brevane
