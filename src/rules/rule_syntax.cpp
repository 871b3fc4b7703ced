// Splitting a rule line into head, body and items, and ordering the items.
// This file's external interface is split_rule, split_body, order_items and
// for_each_atom_relation (rule_syntax.h).
#include "rule_syntax.h"

#include <algorithm>

#include "table_text.h"

namespace relcalc {

bool split_rule(std::string_view rule, std::string_view& head, std::string_view& body) {
  std::size_t arrow = rule.find('<');
  if (arrow == std::string_view::npos) return false;
  head = rule.substr(0, arrow);
  // A line that ends at the "<" has no second arrow byte; substr past the end would throw, so the
  // body is empty instead.
  body = arrow + 2 <= rule.size() ? rule.substr(arrow + 2) : std::string_view();
  return true;
}

std::vector<std::string_view> split_body(std::string_view body) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  // Commas at depth above 0 separate an atom's terms: "R(x,y),x>3" gives "R(x,y)" and "x>3".
  long long depth = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  // A trailing comma adds no empty item, though one between two commas is kept.
  if (start < body.size()) items.push_back(body.substr(start));
  return items;
}

void order_items(std::vector<std::string_view>& items) {
  // Only the views move; each still points into the body, which plan_rule needs to compute its
  // offset.
  std::sort(items.begin(), items.end(), std::greater<std::string_view>());
}

void for_each_atom_relation(std::string_view rule,
                            const std::function<void(std::string_view)>& visit) {
  std::string_view head, body;
  if (!split_rule(rule, head, body)) return;
  // The header is a temporary, so a visitor that keeps the name must copy it.
  for (std::string_view item : split_body(body))
    if (is_atom(item)) visit(get_table_header(item).name);
}

}  // namespace relcalc
