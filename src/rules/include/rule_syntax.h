// The syntax of a rule line: head and body, the body's items and their order,
// and which items are atoms. This file's external interface is split_rule,
// split_body, order_items, is_atom and for_each_atom_relation.
#ifndef RELCALC_RULE_SYNTAX_H_
#define RELCALC_RULE_SYNTAX_H_

#include <functional>
#include <string_view>
#include <vector>

namespace relcalc {

// Splits a rule line at its first "<" into the head before it and the body
// after the two-byte arrow; false when the line holds no "<".
bool split_rule(std::string_view rule, std::string_view& head, std::string_view& body);

// Splits a rule body into items at every comma outside parentheses.
std::vector<std::string_view> split_body(std::string_view body);

// Orders body items into descending byte order.
void order_items(std::vector<std::string_view>& items);

// True when a body item is an atom: its last byte is ")".
inline bool is_atom(std::string_view item) { return !item.empty() && item.back() == ')'; }

// Calls `visit` with the relation name of every atom in `rule`'s body.
void for_each_atom_relation(std::string_view rule,
                            const std::function<void(std::string_view)>& visit);

}  // namespace relcalc

#endif  // RELCALC_RULE_SYNTAX_H_
