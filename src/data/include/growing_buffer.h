// A growing array of trivially copyable elements held in one block of the C
// allocator, grown and shrunk by realloc. This file's external interface is
// just growing_buffer.
//
// Why not a vector: a vector grows by allocating a new block, copying into it
// and freeing the old one, so that both are held at once, and its
// shrink_to_fit copies again. realloc lets the allocator do better: glibc
// moves a block it has mapped apart (at or above its mmap threshold, which
// large runs fix at 128 KiB: freed_memory.cpp) with mremap, which copies no
// byte and never holds the old and the new pages at once, and pages reserved
// but never written take no memory; a shrink gives back the tail in place.
// Where the allocator cannot, realloc copies, as the vector would.
#ifndef RELCALC_GROWING_BUFFER_H_
#define RELCALC_GROWING_BUFFER_H_

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace relcalc {

// The elements in append order, in one block that may move as it grows.
// Invariant: data_ is nullptr exactly when capacity_ is 0; size_ <=
// capacity_; the elements numbered size_ and up are unset.
template <typename T>
class growing_buffer {
  static_assert(std::is_trivially_copyable_v<T>, "the buffer moves its elements as bytes");

 public:
  growing_buffer() = default;
  // A copy of `other`'s elements, in a block of just their size.
  growing_buffer(const growing_buffer& other) { append(other.data(), other.size()); }
  // Takes `other`'s block and leaves it empty.
  growing_buffer(growing_buffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  // Copies `other`'s elements in place of this buffer's.
  growing_buffer& operator=(const growing_buffer& other) {
    if (this != &other) {
      size_ = 0;
      append(other.data(), other.size());
    }
    return *this;
  }
  // Frees this buffer's block and takes `other`'s, leaving it empty.
  growing_buffer& operator=(growing_buffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~growing_buffer() { std::free(data_); }

  // The number of elements.
  std::size_t size() const { return size_; }
  // The number of elements the block holds room for.
  std::size_t capacity() const { return capacity_; }
  // The first element, or nullptr while no room is reserved; valid until the
  // buffer grows or shrinks.
  const T* data() const { return data_; }
  // Element `i`, which must exist.
  const T& operator[](std::size_t i) const {
    assert(i < size_);
    return data_[i];
  }
  // The last element, which must exist.
  const T& back() const {
    assert(size_ > 0);
    return data_[size_ - 1];
  }

  // Appends `value`.
  void push_back(T value) {
    if (size_ == capacity_) grow_to(size_ + 1);
    data_[size_++] = value;
  }
  // Appends the `n` elements from `values`, which must not lie in this buffer.
  // REQUIRES: values is not nullptr where n > 0.
  void append(const T* values, std::size_t n) {
    assert(n == 0 || values != nullptr);
    if (n == 0) return;
    if (capacity_ - size_ < n) grow_to(size_ + n);
    std::memcpy(data_ + size_, values, n * sizeof(T));
    size_ += n;
  }
  // Makes room for at least `n` elements in all.
  void reserve(std::size_t n) {
    if (n > capacity_) resize_block(n);
  }
  // Gives back the room beyond the elements held.
  void shrink_to_fit() {
    if (capacity_ > size_) resize_block(size_);
  }

 private:
  // Grows the block geometrically to hold at least `n` elements.
  void grow_to(std::size_t n) {
    assert(n > capacity_);
    const std::size_t doubled = capacity_ > 0 ? 2 * capacity_ : 16;
    resize_block(doubled > n ? doubled : n);
  }
  // Moves the elements into a block of exactly `n` elements, none when 0.
  // REQUIRES: n >= size_.
  void resize_block(std::size_t n) {
    assert(n >= size_);
    if (n == 0) {
      std::free(data_);
      data_ = nullptr;
      capacity_ = 0;
      return;
    }
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = std::realloc(data_, n * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(block);
    capacity_ = n;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_GROWING_BUFFER_H_
