// Reading decimal numbers scaled to integers. This file's external
// interface is decimal_reading and scale_decimal (decimal_scaling.h).
#include "decimal_scaling.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace relcalc {

namespace {

// The largest magnitude, that of the smallest value; any larger one is kept
// as kLimit + 1.
constexpr std::int64_t kLimit = std::int64_t{1} << 31;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits of `digits` to `magnitude`, which stays at kLimit + 1
// once it passes kLimit, so that no digit string overflows it.
std::int64_t append_digits(std::int64_t magnitude, std::string_view digits) {
  for (char c : digits) magnitude = std::min(kLimit + 1, magnitude * 10 + (c - '0'));
  return magnitude;
}

}  // namespace

decimal_reading scale_decimal(std::string_view field, int digits, std::int32_t& value) {
  assert(digits >= 1 && digits <= 9);
  const bool negative = field.starts_with('-');
  if (negative || field.starts_with('+')) field.remove_prefix(1);
  const std::size_t point = field.find('.');
  const std::string_view whole = field.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : field.substr(point + 1);
  auto all_digits = [](std::string_view s) {
    for (char c : s)
      if (!is_digit(c)) return false;
    return true;
  };
  if (whole.size() + fraction.size() == 0 || !all_digits(whole) || !all_digits(fraction))
    return decimal_reading::not_decimal;
  if (fraction.size() > static_cast<std::size_t>(digits)) return decimal_reading::too_many_digits;
  std::int64_t magnitude = append_digits(append_digits(0, whole), fraction);
  for (std::size_t k = fraction.size(); k < static_cast<std::size_t>(digits); ++k)
    magnitude = std::min(kLimit + 1, magnitude * 10);
  if (magnitude > (negative ? kLimit : kLimit - 1)) return decimal_reading::out_of_range;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return decimal_reading::scaled;
}

}  // namespace relcalc
