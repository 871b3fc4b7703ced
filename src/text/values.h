// How the rule language reads a term or a value: as a variable name, as
// quoted text, or as a number. This file's external interface is
// is_variable, is_quoted and read_number.
#ifndef RELCALC_VALUES_H_
#define RELCALC_VALUES_H_

#include <cstdint>
#include <string_view>

namespace relcalc {

// True when `name` is a variable: its first byte is an upper-case letter.
inline bool is_variable(std::string_view name) {
  return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
}

// True when `value` is quoted text: its first byte is a single quote. Such a
// value, or constant, compares as text; any other as a number.
inline bool is_quoted(std::string_view value) { return !value.empty() && value[0] == '\''; }

// Reads a value as a 32-bit number the way C's atoi does (leading white
// space, an optional sign, decimal digits), saturating at the range's ends.
std::int32_t read_number(std::string_view value);

}  // namespace relcalc

#endif  // RELCALC_VALUES_H_
