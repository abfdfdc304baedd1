// Where syntax nodes live: types, their path segments and arguments,
// attributes, fields, variants, generic parameters and where predicates are
// stored in a pool (the declaration's, see `NodeScope`, else the token pool
// that is current when they are parsed). A node costs no heap allocation of
// its own and needs no destructor, a list of them is a pointer and a count,
// and all of them die with the pool at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "tokens/token_pool.h"

namespace brevane {

// A fixed list of nodes stored in a pool.
template <typename T>
class NodeList {
 public:
    NodeList() = default;
    NodeList(const T* data, std::size_t size) : data_(data), size_(static_cast<std::uint32_t>(size)) {}

    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }

 private:
    const T* data_ = nullptr;
    std::uint32_t size_ = 0;
};

// `size` bytes for nodes, in the pool of the innermost `NodeScope` or else
// in the current token pool.
void* node_storage(std::size_t size, std::size_t align);

// While one is active on the thread, parsed nodes go to `pool` instead of
// the current token pool. A declaration keeps its nodes in a pool of its
// own: they die with it, before the call's output is encoded, and that memory
// serves the rest of the call instead of waiting for the call's end.
class NodeScope {
 public:
    explicit NodeScope(TokenPool& pool);
    ~NodeScope();
    NodeScope(const NodeScope&) = delete;
    NodeScope& operator=(const NodeScope&) = delete;

 private:
    TokenPool* previous_;
};

// The elements of a node list while it is parsed: the first few in place
// (most paths have one segment, most lists one or two elements), more in the
// node pool, in room that doubles; `finish` hands over the pool's copy, or
// copies the ones in place there once their number is known.
template <typename T, std::size_t Inline>
class ListBuilder {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "nodes are copied as bytes and never destroyed");

 public:
    ListBuilder() = default;
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;

    // Room for `capacity` elements in the pool at once, when their number is
    // known to be at most that.
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) {
            grow_to(capacity);
        }
    }

    // Valid until the next element is added.
    T& emplace_back() {
        if (size_ == capacity_) {
            grow_to(2 * capacity_);
        }
        return *new (storage() + size_++) T();
    }

    void append(NodeList<T> list) {
        for (const T& element : list) {
            emplace_back() = element;
        }
    }

    std::size_t size() const { return size_; }
    // The last element; there must be one.
    T& back() { return storage()[size_ - 1]; }

    NodeList<T> finish() {
        if (size_ == 0) {
            return NodeList<T>();
        }
        if (spilled_ == nullptr) {
            grow_to(size_);
        }
        return NodeList<T>(spilled_, size_);
    }

 private:
    T* storage() { return spilled_ != nullptr ? spilled_ : std::launder(reinterpret_cast<T*>(inline_)); }

    void grow_to(std::size_t capacity) {
        T* grown = static_cast<T*>(node_storage(capacity * sizeof(T), alignof(T)));
        if (size_ != 0) {
            std::memcpy(static_cast<void*>(grown), storage(), size_ * sizeof(T));
        }
        spilled_ = grown;
        capacity_ = capacity;
    }

    alignas(T) unsigned char inline_[Inline * sizeof(T)];
    T* spilled_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = Inline;
};

}  // namespace brevane
