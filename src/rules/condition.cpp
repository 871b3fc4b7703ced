// Splitting a comparison item at its operator and testing a value against
// it. This file's external interface is split_condition and condition_holds
// (condition.h).
#include "condition.h"

#include <utility>

#include "values.h"

namespace relcalc {

std::size_t operator_position(std::string_view item) {
  std::size_t at = std::string_view::npos;
  // A later hit overwrites an earlier one, so the order of this list is the precedence: "A=b<c"
  // gives 3, the "<", not 1.
  for (char op : {'=', '>', '<'}) {
    std::size_t found = item.find(op);
    if (found != std::string_view::npos) at = found;
  }
  return at;
}

bool split_condition(std::string_view item, condition& c) {
  std::size_t at = operator_position(item);
  if (at == std::string_view::npos) return false;
  c.op = item[at];
  c.left = std::string(item.substr(0, at));
  c.right = std::string(item.substr(at + 1));
  if (is_variable(c.right)) {
    // Moves the variable to the left; the operands trade places, so the comparison is mirrored:
    // "5<X" becomes X > 5.
    std::swap(c.left, c.right);
    if (c.op != '=') c.op = c.op == '>' ? '<' : '>';
  }
  // Read only after the swap, since both describe the final right side.
  c.right_is_text = is_quoted(c.right);
  c.right_number = read_number(c.right);
  return true;
}

bool condition_holds(const condition& c, std::string_view value) {
  std::string_view right = c.right;
  switch (c.op) {
    // Equality compares bytes even for numbers, so "05" does not equal "5".
    case '=':
      return value == right;
    case '>':
      return c.right_is_text ? value > right : read_number(value) > c.right_number;
    default:
      return c.right_is_text ? value < right : read_number(value) < c.right_number;
  }
}

}  // namespace relcalc
