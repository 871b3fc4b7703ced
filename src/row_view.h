// One row of a row store, seen in place without copying its values. This
// file's external interface is just row_view.
#ifndef RELCALC_ROW_VIEW_H_
#define RELCALC_ROW_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace relcalc {

// One row of a row_store, seen in place. Invariant: it refers to values that
// the store keeps unchanged for as long as nothing is appended to it.
class row_view {
 public:
  row_view(const char* text, const std::uint64_t* ends, std::uint64_t first, std::size_t count)
      : text_(text), ends_(ends), first_(first), count_(count) {}

  // The number of values in the row.
  std::size_t size() const { return count_; }
  // Value `k`, which must exist.
  std::string_view operator[](std::size_t k) const {
    std::uint64_t begin = first_ + k == 0 ? 0 : ends_[first_ + k - 1];
    return std::string_view(text_ + begin, ends_[first_ + k] - begin);
  }
  // Value `k`, or an empty value where the row is shorter.
  std::string_view value_or_empty(std::size_t k) const {
    return k < count_ ? (*this)[k] : std::string_view();
  }

 private:
  const char* text_;
  const std::uint64_t* ends_;
  std::uint64_t first_;
  std::size_t count_;
};

}  // namespace relcalc

#endif  // RELCALC_ROW_VIEW_H_
