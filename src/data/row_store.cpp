// Appending a store's rows to another and putting its rows in a new order.
// This file's external interface is just row_store (row_store.h).
#include "row_store.h"

#include <utility>

namespace relcalc {

void row_store::end_row() {
  const std::uint64_t count = value_end_.size() - first_of(rows_);
  if (uniform_ && rows_ == 0) width_ = static_cast<std::size_t>(count);
  if (uniform_ && count != width_) {
    // The first row of another width: from here on every row's first value
    // is held.
    row_first_.reserve(rows_ + 2);
    for (std::size_t r = 0; r <= rows_; ++r) row_first_.push_back(first_of(r));
    uniform_ = false;
  }
  if (!uniform_) row_first_.push_back(value_end_.size());
  ++rows_;
}

void row_store::append_all(row_store&& other) {
  if (rows_ == 0 && value_end_.size() == 0) {
    *this = std::exchange(other, row_store());
    return;
  }
  const std::uint64_t text_base = text_.size();
  text_.append(other.text_.data(), other.text_.size());
  for (std::size_t r = 0; r < other.rows_; ++r) {
    for (std::uint64_t i = other.first_of(r); i < other.first_of(r + 1); ++i)
      value_end_.push_back(text_base + other.value_end_[i]);
    end_row();
  }
  other.release();
}

}  // namespace relcalc
