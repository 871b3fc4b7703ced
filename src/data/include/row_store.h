// The rows of a table held compactly. This file's external interface is just
// row_store.
#ifndef RELCALC_ROW_STORE_H_
#define RELCALC_ROW_STORE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "growing_buffer.h"
#include "offset_list.h"
#include "row_view.h"

namespace relcalc {

// The rows of a table, held compactly: every value's bytes in one buffer and
// one end offset per value, four bytes each while the text is under 4 GiB.
// Invariant: row r's values are the values numbered first_of(r) up to
// first_of(r + 1), in order; while uniform_, every row has width_ values and
// row_first_ is empty, else row_first_ holds size() + 1 value numbers.
class row_store {
 public:
  // The number of rows.
  std::size_t size() const { return rows_; }
  // Row `r`, which must exist; valid until the next append.
  row_view operator[](std::size_t r) const {
    assert(r < rows_);
    std::uint64_t first = first_of(r);
    return row_view(text_.data(), value_end_.narrow_data(), value_end_.wide_data(), first,
                    static_cast<std::size_t>(first_of(r + 1) - first));
  }
  // Appends one value to the row being built.
  void add_value(std::string_view value) {
    text_.append(value.data(), value.size());
    value_end_.push_back(text_.size());
  }
  // Closes the row being built, with the values added since the last close.
  void end_row();
  // Appends a whole row.
  void append(std::span<const std::string_view> values) {
    for (std::string_view v : values) add_value(v);
    end_row();
  }
  // Appends every row of `other`, in order, and leaves `other` empty; when
  // this store is empty it takes other's memory instead of copying.
  void append_all(row_store&& other);
  // Gives back the room reserved for rows not yet appended.
  void shrink_to_fit() {
    text_.shrink_to_fit();
    value_end_.shrink_to_fit();
    row_first_.shrink_to_fit();
  }
  // Removes every row and gives back the memory they held.
  void release() { *this = row_store(); }

 private:
  std::uint64_t first_of(std::size_t r) const {
    return uniform_ ? std::uint64_t{r} * width_ : row_first_[r];
  }

  growing_buffer<char> text_;
  offset_list value_end_;
  offset_list row_first_;
  std::size_t rows_ = 0;
  std::size_t width_ = 0;
  bool uniform_ = true;
};

}  // namespace relcalc

#endif  // RELCALC_ROW_STORE_H_
