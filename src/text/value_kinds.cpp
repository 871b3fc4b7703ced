// Telling the kind of a value. This file's external interface is just
// kind_of (value_kinds.h).
#include "value_kinds.h"

#include <algorithm>
#include <cstddef>

#include "values.h"

namespace relcalc {

value_kinds kind_of(std::string_view value) {
  value_kinds k;
  if (value.empty()) return k;
  if (is_quoted(value)) {
    k.quoted = true;
    k.quoted_text = value != "''";
    return k;
  }
  std::size_t i = value[0] == '+' || value[0] == '-' ? 1 : 0;
  bool digits =
      i < value.size() && std::all_of(value.begin() + static_cast<std::ptrdiff_t>(i), value.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
  (digits ? k.number : k.bare) = true;
  return k;
}

}  // namespace relcalc
