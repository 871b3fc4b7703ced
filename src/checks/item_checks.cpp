// Checking the body items that are no atom and no condition. This file's
// external interface is just check_items (item_checks.h).
#include "item_checks.h"

#include <string>

#include "diagnostics.h"

namespace relcalc {

void check_items(const rule_facts& rule, rule_reporter& report) {
  for (const body_item& item : rule.items) {
    std::string_view text = item.text;
    switch (item.role) {
      case item_role::cut:
        report.warn(text.substr(text.size()), "split-constant",
                    "this comma inside a quoted constant ends the condition " + quote(text) +
                        ": what follows is another item");
        break;
      case item_role::unterminated:
        report.warn(text.substr(text.find('\'')), "unterminated-quote",
                    "the quoted constant in " + quote(text) + " has no closing quote");
        break;
      case item_role::no_operator:
        report.warn(text, "no-operator",
                    quote(text) + " holds none of the operators =, > and <, so it tests nothing",
                    text.find('!') != std::string_view::npos
                        ? "relcalc has no operator for 'not equal'"
                        : "");
        break;
      case item_role::atom:
      case item_role::condition:
      case item_role::piece:
        break;
    }
  }
}

}  // namespace relcalc
