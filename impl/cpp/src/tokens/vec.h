// A growable array that owns its elements, as Rust's Vec: what the model's
// fields and variants, and the few tables of positions, are kept in. It does
// the little those need and stands in for std::vector, whose header and
// instantiations cost every chunk of the build more than this whole file.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace brevane {

template <class T>
class Vec {
 public:
    Vec() = default;
    Vec(const Vec& other) { append_copies(other); }
    Vec(Vec&& other) noexcept { swap(other); }
    Vec& operator=(const Vec& other) {
        if (this != &other) {
            clear();
            append_copies(other);
        }
        return *this;
    }
    // A swap: `other` destroys what this held when it goes.
    Vec& operator=(Vec&& other) noexcept {
        swap(other);
        return *this;
    }
    ~Vec() {
        clear();
        ::operator delete(data_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(std::size_t capacity) {
        if (capacity > capacity_) {
            move_to(static_cast<T*>(::operator new(capacity * sizeof(T))), capacity);
        }
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    // The new element is made before the old ones move, so `args` may name
    // one of them.
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ < capacity_) {
            return *new (data_ + size_++) T(std::forward<Args>(args)...);
        }
        std::size_t capacity = capacity_ < 4 ? 4 : 2 * capacity_;
        T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
        try {
            new (grown + size_) T(std::forward<Args>(args)...);
        } catch (...) {
            ::operator delete(grown);
            throw;
        }
        move_to(grown, capacity);
        return data_[size_++];
    }
    void pop_back() { data_[--size_].~T(); }
    void clear() {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (std::size_t i = 0; i < size_; ++i) {
                data_[i].~T();
            }
        }
        size_ = 0;
    }
    // `size` elements, new ones value-initialised. Growth at least doubles,
    // so that a table resized one element at a time stays linear.
    void resize(std::size_t size) {
        if (size > capacity_) {
            reserve(size > 2 * capacity_ ? size : 2 * capacity_);
        }
        while (size_ < size) {
            new (data_ + size_++) T();
        }
        while (size_ > size) {
            pop_back();
        }
    }
    void assign(std::size_t size, const T& value) {
        clear();
        reserve(size);
        while (size_ < size) {
            new (data_ + size_++) T(value);
        }
    }
    void swap(Vec& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

 private:
    void append_copies(const Vec& other) {
        reserve(other.size_);
        for (const T& value : other) {
            new (data_ + size_++) T(value);
        }
    }
    // The elements into `to`, which holds `capacity`.
    void move_to(T* to, std::size_t capacity) {
        for (std::size_t i = 0; i < size_; ++i) {
            new (to + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        ::operator delete(data_);
        data_ = to;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace brevane
