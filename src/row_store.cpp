// Appending a store's rows to another and putting its rows in a new order.
// This file's external interface is just row_store (row_store.h).
#include "row_store.h"

namespace relcalc {

void row_store::append_all(const row_store& other) {
  std::uint64_t text_base = text_.size();
  std::uint64_t value_base = value_end_.size();
  text_.append(other.text_);
  for (std::uint64_t end : other.value_end_) value_end_.push_back(text_base + end);
  for (std::size_t r = 1; r < other.row_first_.size(); ++r)
    row_first_.push_back(value_base + other.row_first_[r]);
}

void row_store::permute(std::span<const std::size_t> order) {
  row_store sorted;
  sorted.text_.reserve(text_.size());
  sorted.value_end_.reserve(value_end_.size());
  sorted.row_first_.reserve(row_first_.size());
  for (std::size_t r : order) {
    row_view row = (*this)[r];
    for (std::size_t k = 0; k < row.size(); ++k) sorted.add_value(row[k]);
    sorted.end_row();
  }
  *this = std::move(sorted);
}

}  // namespace relcalc
