// A growing list of unsigned offsets held in four bytes each while every one
// fits, in eight bytes once one does not. This file's external interface is
// just offset_list.
#ifndef RELCALC_OFFSET_LIST_H_
#define RELCALC_OFFSET_LIST_H_

#include <cstddef>
#include <cstdint>
#include <limits>

#include "growing_buffer.h"

namespace relcalc {

// Offsets in append order. Invariant: while wide_ is false every offset is
// in narrow_ and fits in 32 bits, and wide_ is empty; after the first offset
// that does not fit, all of them are in wide_ and narrow_ is empty.
class offset_list {
 public:
  // The number of offsets.
  std::size_t size() const { return is_wide_ ? wide_.size() : narrow_.size(); }
  // Offset `i`, which must exist.
  std::uint64_t operator[](std::size_t i) const { return is_wide_ ? wide_[i] : narrow_[i]; }
  // The last offset, which must exist.
  std::uint64_t back() const { return is_wide_ ? wide_.back() : narrow_.back(); }
  // True once the offsets are held in eight bytes each.
  bool is_wide() const { return is_wide_; }
  // The four-byte offsets, or nullptr once they are wide.
  const std::uint32_t* narrow_data() const { return is_wide_ ? nullptr : narrow_.data(); }
  // The eight-byte offsets, or nullptr while they are narrow.
  const std::uint64_t* wide_data() const { return is_wide_ ? wide_.data() : nullptr; }

  // Appends `offset`, widening every offset first when it does not fit.
  void push_back(std::uint64_t offset) {
    if (!is_wide_ && offset > std::numeric_limits<std::uint32_t>::max()) widen();
    if (is_wide_)
      wide_.push_back(offset);
    else
      narrow_.push_back(static_cast<std::uint32_t>(offset));
  }
  // Reserves room for `n` offsets of the current width.
  void reserve(std::size_t n) { is_wide_ ? wide_.reserve(n) : narrow_.reserve(n); }
  // Gives back the room reserved beyond the offsets held.
  void shrink_to_fit() { is_wide_ ? wide_.shrink_to_fit() : narrow_.shrink_to_fit(); }
  // Removes every offset and gives back their memory; the list is narrow again.
  void release() { *this = offset_list(); }

 private:
  void widen() {
    wide_.reserve(narrow_.size() + 1);
    for (std::size_t i = 0; i < narrow_.size(); ++i) wide_.push_back(narrow_[i]);
    narrow_ = growing_buffer<std::uint32_t>();
    is_wide_ = true;
  }

  growing_buffer<std::uint32_t> narrow_;
  growing_buffer<std::uint64_t> wide_;
  bool is_wide_ = false;
};

}  // namespace relcalc

#endif  // RELCALC_OFFSET_LIST_H_
