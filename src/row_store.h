// The rows of a table held compactly. This file's external interface is just
// row_store.
#ifndef RELCALC_ROW_STORE_H_
#define RELCALC_ROW_STORE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "row_view.h"

namespace relcalc {

// The rows of a table, held compactly: every value's bytes in one buffer and
// one end offset per value. Invariant: row r's values are the values numbered
// row_first_[r] up to row_first_[r + 1], in order.
class row_store {
 public:
  row_store() : row_first_{0} {}

  // The number of rows.
  std::size_t size() const { return row_first_.size() - 1; }
  // Row `r`, which must exist; valid until the next append.
  row_view operator[](std::size_t r) const {
    return row_view(text_.data(), value_end_.data(), row_first_[r],
                    static_cast<std::size_t>(row_first_[r + 1] - row_first_[r]));
  }
  // Appends one value to the row being built.
  void add_value(std::string_view value) {
    text_.append(value);
    value_end_.push_back(text_.size());
  }
  // Closes the row being built, with the values added since the last close.
  void end_row() { row_first_.push_back(value_end_.size()); }
  // Appends a whole row.
  void append(std::span<const std::string_view> values) {
    for (std::string_view v : values) add_value(v);
    end_row();
  }
  // Appends every row of `other`, in order.
  void append_all(const row_store& other);
  // Replaces the rows by the same rows in the order `order` gives, which holds
  // every row number once.
  void permute(std::span<const std::size_t> order);

 private:
  std::string text_;
  std::vector<std::uint64_t> value_end_;
  std::vector<std::uint64_t> row_first_;
};

}  // namespace relcalc

#endif  // RELCALC_ROW_STORE_H_
