// Reading a size from the command line. This file's external interface is
// read_size (size_argument.h).
#include "size_argument.h"

#include <string_view>

namespace relcalc {

bool read_size(const std::string& text, std::uint64_t& size) {
  std::string_view digits(text);
  unsigned shift = 0;
  constexpr std::string_view kUnits = "KMGT";
  if (!digits.empty()) {
    if (std::size_t unit = kUnits.find(digits.back()); unit != std::string_view::npos) {
      // The unit's position gives the power: K at 0 shifts by 10, T at 3 by 40.
      shift = 10 * static_cast<unsigned>(unit + 1);
      digits.remove_suffix(1);
    }
  }
  // Refuses a lone unit such as "K" as well as empty text.
  if (digits.empty()) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as unsigned arithmetic would wrap silently.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // For T the limit is 2^24 - 1: 16777216T would shift out to 0.
  if (shift != 0 && value > (UINT64_MAX >> shift)) return false;
  // Reached only on success, so a failure leaves `size` unchanged.
  size = value << shift;
  return true;
}

}  // namespace relcalc
