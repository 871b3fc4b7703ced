// The column index's open-addressing table: finding a value's group, adding
// rows, and doubling the table as groups are added. This file's external
// interface is just column_index (column_index.h).
#include "column_index.h"

#include <cassert>
#include <functional>
#include <new>

namespace relcalc {

namespace {

// The low 32 bits of a value's hash: where its slot is looked for first.
std::uint32_t hash_of(std::string_view value) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(value));
}

}  // namespace

std::size_t column_index::slot_of(const row_store& rows, std::string_view value,
                                  std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& s = slots_[at];
    if (s.first == kNone) return at;
    if (s.hash == hash && rows[s.first].value_or_empty(column_) == value) return at;
  }
}

void column_index::grow() {
  std::vector<slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, slot());
  std::size_t mask = slots_.size() - 1;
  for (const slot& s : old) {
    if (s.first == kNone) continue;
    std::size_t at = s.hash & mask;
    while (slots_[at].first != kNone) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

// Rows whose values' hashes are taken ahead of the row being added, so that
// their slots are on their way from memory by the time they are looked at.
//
// Slots ahead. A large table's slots lie far beyond the processor's caches,
// and each row added looks at a slot no earlier row looked at: one wait for
// memory a row, and only the hash tells which. So the hashes are taken
// kAhead rows ahead, and the slot each one points to is fetched then: the
// waits overlap. A slot fetched before the table doubles is the wrong one,
// which costs the fetch and nothing else; the groups are as without it.
// Measured on 15 threads: the rules of the 10^6-row three-way join (two
// indexes of 10^6 rows) took 0.318 s before and 0.249 s after, those of the
// self-join 0.173 s and 0.146 s.
constexpr std::size_t kAhead = 16;

void column_index::update(const row_store& rows) {
  // Row numbers are held in 32 bits, kNone aside.
  if (rows.size() >= kNone) throw std::bad_alloc();
  next_.resize(rows.size(), kNone);
  std::uint32_t ahead[kAhead];
  auto look_ahead = [&](std::size_t r) {
    ahead[r % kAhead] = hash_of(rows[r].value_or_empty(column_));
    if (!slots_.empty()) __builtin_prefetch(&slots_[ahead[r % kAhead] & (slots_.size() - 1)]);
  };
  for (std::size_t r = indexed_; r < rows.size() && r < indexed_ + kAhead; ++r) look_ahead(r);
  for (; indexed_ < rows.size(); ++indexed_) {
    if ((groups_ + 1) * 3 > slots_.size() * 2) grow();
    std::string_view value = rows[indexed_].value_or_empty(column_);
    const std::uint32_t hash = ahead[indexed_ % kAhead];
    if (indexed_ + kAhead < rows.size()) look_ahead(indexed_ + kAhead);
    const auto row = static_cast<std::uint32_t>(indexed_);
    slot& s = slots_[slot_of(rows, value, hash)];
    if (s.first == kNone) {
      s.hash = hash;
      s.first = row;
      ++groups_;
    } else {
      assert(s.last < row);
      next_[s.last] = row;
    }
    s.last = row;
    ++s.count;
  }
}

column_index::group column_index::find(const row_store& rows, std::string_view value) const {
  if (slots_.empty()) return group();
  const slot& s = slots_[slot_of(rows, value, hash_of(value))];
  if (s.first == kNone) return group();
  return group{s.first, s.count};
}

}  // namespace relcalc
