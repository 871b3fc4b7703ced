// One row of a row store, seen in place without copying its values. This
// file's external interface is row_view and same_values.
#ifndef RELCALC_ROW_VIEW_H_
#define RELCALC_ROW_VIEW_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace relcalc {

// One row of a row_store, seen in place. Invariant: it refers to values that
// the store keeps unchanged for as long as nothing is appended to it; exactly
// one of narrow_ends_ and wide_ends_ is set, the value ends of the store.
class row_view {
 public:
  row_view(const char* text, const std::uint32_t* narrow_ends, const std::uint64_t* wide_ends,
           std::uint64_t first, std::size_t count)
      : text_(text),
        narrow_ends_(narrow_ends),
        wide_ends_(wide_ends),
        first_(first),
        count_(count) {}

  // The number of values in the row.
  std::size_t size() const { return count_; }
  // Value `k`, which must exist.
  std::string_view operator[](std::size_t k) const {
    assert(k < count_);
    std::uint64_t i = first_ + k;
    std::uint64_t begin = i == 0 ? 0 : end_of(i - 1);
    return std::string_view(text_ + begin, end_of(i) - begin);
  }
  // Value `k`, or an empty value where the row is shorter.
  std::string_view value_or_empty(std::size_t k) const {
    return k < count_ ? (*this)[k] : std::string_view();
  }

 private:
  std::uint64_t end_of(std::uint64_t i) const {
    return narrow_ends_ != nullptr ? narrow_ends_[i] : wide_ends_[i];
  }

  const char* text_;
  const std::uint32_t* narrow_ends_;
  const std::uint64_t* wide_ends_;
  std::uint64_t first_;
  std::size_t count_;
};

// True when rows `a` and `b` hold the same values, byte for byte.
inline bool same_values(const row_view& a, const row_view& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

}  // namespace relcalc

#endif  // RELCALC_ROW_VIEW_H_
