// How the rule language reads a term or a value: as a variable name, as
// quoted text, or as a number. This file's external interface is
// is_variable, is_quoted, is_unclosed, has_odd_quotes, is_blank, find_blank
// and read_number.
#ifndef RELCALC_VALUES_H_
#define RELCALC_VALUES_H_

#include <algorithm>
#include <cstddef>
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

// True when a quoted term or constant has no closing quote of its own.
inline bool is_unclosed(std::string_view text) {
  return is_quoted(text) && (text.size() == 1 || text.back() != '\'');
}

// True when `text` holds an odd number of single quotes, so that one of its
// quoted parts does not close within it.
inline bool has_odd_quotes(std::string_view text) {
  return std::count(text.begin(), text.end(), '\'') % 2 == 1;
}

// True for the two bytes that a user sees as blank space in a line: a space
// and a tab.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The position of the first blank byte of `text`, or npos.
inline std::size_t find_blank(std::string_view text) { return text.find_first_of(" \t"); }

// Reads a value as a 32-bit number the way C's atoi does (leading white
// space, an optional sign, decimal digits), saturating at the range's ends.
std::int32_t read_number(std::string_view value);

}  // namespace relcalc

#endif  // RELCALC_VALUES_H_
