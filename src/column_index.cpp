// The column index's open-addressing table: finding a value's group, adding
// rows, and doubling the table as groups are added. This file's external
// interface is just column_index (column_index.h).
#include "column_index.h"

#include <cassert>
#include <functional>

namespace relcalc {

// Linear probing from the hash's home slot, wrapping at the end; returns the value's slot or the
// empty one where it belongs. The table must be non-empty, its size a power of two for the mask,
// with a free slot to end the loop.
std::size_t column_index::slot_of(const row_store& rows, std::string_view value,
                                  std::size_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& s = slots_[at];
    if (s.rows.first == kEnd) return at;
    if (s.hash == hash && rows[s.rows.first].value_or_empty(column_) == value) return at;
  }
}

void column_index::grow() {
  std::vector<slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, slot());
  std::size_t mask = slots_.size() - 1;
  for (const slot& s : old) {
    // Groups are distinct, so moving one needs only its stored hash, not the rows.
    if (s.rows.first == kEnd) continue;
    std::size_t at = s.hash & mask;
    while (slots_[at].rows.first != kEnd) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

// Resumes at indexed_, so repeated calls add only the rows appended since.
void column_index::update(const row_store& rows) {
  std::hash<std::string_view> hasher;
  next_.resize(rows.size(), kEnd);
  for (; indexed_ < rows.size(); ++indexed_) {
    // Keeps the table at most half full: with 16 slots and 8 groups, 18 > 16 doubles it to 32.
    // Growing later would invalidate s.
    if ((groups_ + 1) * 2 > slots_.size()) grow();
    std::string_view value = rows[indexed_].value_or_empty(column_);
    std::size_t hash = hasher(value);
    slot& s = slots_[slot_of(rows, value, hash)];
    if (s.rows.first == kEnd) {
      s.hash = hash;
      s.rows.first = indexed_;
      ++groups_;
    } else {
      assert(s.last < indexed_);
      // Appending at the tail keeps each chain in ascending row order.
      next_[s.last] = indexed_;
    }
    s.last = indexed_;
    ++s.rows.count;
  }
}

column_index::group column_index::find(const row_store& rows, std::string_view value) const {
  if (slots_.empty()) return group();
  return slots_[slot_of(rows, value, std::hash<std::string_view>()(value))].rows;
}

}  // namespace relcalc
