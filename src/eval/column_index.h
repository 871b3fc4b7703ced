// A hash index over one column of a row store: the rows grouped by the value
// they hold in that column, each group in ascending row order. The order
// matters: the enumeration visits a group's rows in it, so a rule appends its
// rows in the order a visit of every row would give, and the exchange
// ordering of the derived rows depends on that order (see exchange_order,
// ordering.cpp).
// This file's external interface is just column_index.
#ifndef RELCALC_COLUMN_INDEX_H_
#define RELCALC_COLUMN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "row_store.h"

namespace relcalc {

// Rows grouped by their value in one column; a row shorter than the column
// counts as holding an empty value. Invariant: rows 0 to indexed_ - 1 of the
// store are each in exactly one group, linked through next_ in ascending
// order; keys are read back from the store, so the store may grow (and move
// its bytes) between uses. Row numbers are held in 32 bits, kNone for none.
class column_index {
 public:
  // Marks the end of a group.
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  // The rows of one group: the first row number and how many there are.
  struct group {
    std::size_t first = kEnd;
    std::size_t count = 0;
  };

  // An index over column `column`, holding no rows yet.
  explicit column_index(std::size_t column) : column_(column) {}

  // Adds the rows that `rows` gained since the last update.
  void update(const row_store& rows);
  // The group of rows holding `value`; empty when none does.
  group find(const row_store& rows, std::string_view value) const;
  // The row after `row` in its group, or kEnd.
  std::size_t next(std::size_t row) const { return next_[row] == kNone ? kEnd : next_[row]; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // One group: the low bits of its value's hash, its first and last rows and
  // its row count; first is kNone in an empty slot.
  struct slot {
    std::uint32_t hash = 0;
    std::uint32_t first = kNone;
    std::uint32_t count = 0;
    std::uint32_t last = kNone;
  };

  std::size_t slot_of(const row_store& rows, std::string_view value, std::uint32_t hash) const;
  void grow();

  std::size_t column_;
  std::size_t indexed_ = 0;
  std::size_t groups_ = 0;
  // Open addressing, a power of two in size, at most two thirds in use
  // (half, before, took 32 MiB for the 632,000 distinct values of a random
  // 10^6-row column: two such indexes were a fifth of the three-way join's
  // peak); the probes of a lookup mostly stay within one cache line.
  std::vector<slot> slots_;
  std::vector<std::uint32_t> next_;
};

}  // namespace relcalc

#endif  // RELCALC_COLUMN_INDEX_H_
