// Checking the body items that are no atom and no condition. This file's
// external interface is just check_items (item_checks.h).
#include "item_checks.h"

#include <string>

#include "diagnostics.h"

namespace relcalc {

namespace {

// Reports an item without an operator, saying why it is no atom where it
// looks like one.
void check_no_operator(const rule_facts& rule, std::string_view text, rule_reporter& report) {
  // Measured from the first "(" to the last ")", so that `after` is what follows the whole of a
  // would-be atom: "." for "q(X)." and a space for "q(X) ".
  std::size_t open = text.find('(');
  std::size_t close = text.rfind(')');
  // Needs at least one byte before the "(", as an atom has a name.
  bool atom_like = open != std::string_view::npos && open > 0;
  std::string_view after =
      close == std::string_view::npos ? std::string_view() : text.substr(close + 1);
  if (atom_like && close != std::string_view::npos && !after.empty() &&
      after.find_first_not_of(" \t") == std::string_view::npos) {
    // Warns on `after`, a view into the rule's text, so the finding points at the blank and not at
    // the start of the item. If the body has no atom and no condition either, the message adds
    // what the rule then does.
    report.warn(after, "space",
                quote(text) + " ends with a " + blank_name(after[0]) +
                    " after its ')', so it is no atom but an item without an operator, which "
                    "tests nothing" +
                    (rule.atoms.empty() && rule.conditions.empty()
                         ? ": the rule reads no table and appends one row, whose values are all "
                           "empty"
                         : ""));
  } else if (atom_like && (after == "." || after == ";")) {
    report.warn(after, "missing-operator",
                quote(text) + " ends with " + quote(after) +
                    ", so it is no atom but an item without an operator, which tests nothing",
                after == "." ? "a rule ends at the end of its line, without a '.'"
                             : "the items of a body are separated by commas");
  } else if (atom_like && close == std::string_view::npos) {
    // For an item such as "q(X": there is no ")" and `after` is empty, so the finding covers the
    // whole item.
    report.warn(text, "missing-operator",
                quote(text) +
                    " has no closing ')', so it is no atom but an item without an operator, "
                    "which tests nothing");
  } else {
    // What remains has no name before a "(", or has other text after its last ")", as in "q(X) r".
    report.warn(
        text, "missing-operator",
        quote(text) + " holds none of the operators =, > and <, so it tests nothing",
        text.find('!') != std::string_view::npos ? "relcalc has no operator for 'not equal'" : "");
  }
}

}  // namespace

// Relies on the roles that rule_analysis::split_items gave the items and goes through them in text
// order.
void check_items(const rule_facts& rule, rule_reporter& report) {
  for (const body_item& item : rule.items) {
    std::string_view text = item.text;
    switch (item.role) {
      case item_role::cut:
        // An empty view at the end of the item, which still marks a place: that of the comma that
        // cut the constant.
        report.warn(text.substr(text.size()), "split-constant",
                    "this comma inside a quoted constant ends the condition " + quote(text) +
                        ": what follows is another item");
        break;
      case item_role::unterminated:
        // The role is given to items with an odd number of quotes, so the search finds one; substr
        // would throw on npos.
        report.warn(text.substr(text.find('\'')), "unterminated-quote",
                    "the quoted constant in " + quote(text) + " has no closing quote",
                    apostrophe_note(text.substr(text.find('\''))));
        break;
      case item_role::no_operator:
        check_no_operator(rule, text, report);
        break;
      case item_role::atom:
      case item_role::condition:
      case item_role::piece:
        // Atoms and conditions are not this check's concern, and a piece is the rest of a constant
        // already reported at its cut. With no default label, a compiler can warn when a new role
        // is not handled.
        break;
    }
  }
}

}  // namespace relcalc
