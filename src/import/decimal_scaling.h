// Decimal numbers written as integers of a fixed number of decimal places,
// so that relcalc compares them as numbers: 459.9 in hundredths is 45990.
// This file's external interface is decimal_reading and scale_decimal.
#ifndef RELCALC_DECIMAL_SCALING_H_
#define RELCALC_DECIMAL_SCALING_H_

#include <cstdint>
#include <string_view>

namespace relcalc {

// How a field reads as a scaled decimal: scaled, or why not.
enum class decimal_reading { scaled, not_decimal, too_many_digits, out_of_range };

// Reads `field` as a decimal number, an optional '-' or '+', digits and an
// optional '.' with digits after it (at least one digit in all, none of
// them needed before or after the point), and sets `value` to it times
// 10^digits. Not scaled: a field of any other form, one with more than
// `digits` digits after the point, or one whose scaled value is outside
// the 32-bit range. REQUIRES: 1 <= digits <= 9.
decimal_reading scale_decimal(std::string_view field, int digits, std::int32_t& value);

}  // namespace relcalc

#endif  // RELCALC_DECIMAL_SCALING_H_
