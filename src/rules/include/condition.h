// Comparison conditions: a body item split at its operator, and the test of a
// value against it. This file's external interface is condition,
// split_condition and condition_holds.
#ifndef RELCALC_CONDITION_H_
#define RELCALC_CONDITION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace relcalc {

// A comparison item, split at its operator. Invariant: `op` is '=', '>' or
// '<'; `right` is a constant (never a variable name), and `right_is_text` and
// `right_number` are what is_quoted and read_number say of it.
struct condition {
  std::string left;
  char op = '=';
  std::string right;
  bool right_is_text = false;     // right begins with a quote: compare as text
  std::int32_t right_number = 0;  // right's numeric reading
};

// The position of a condition item's operator: the first "<" if there is one,
// else the first ">", else the first "="; npos when it holds none of them.
std::size_t operator_position(std::string_view item);

// Splits a condition at its operator; false when it holds none of = > <.
bool split_condition(std::string_view item, condition& c);

// True when `value` passes the comparison `c`.
bool condition_holds(const condition& c, std::string_view value);

}  // namespace relcalc

#endif  // RELCALC_CONDITION_H_
