// Checking a rule's conditions. This file's external interface is
// check_conditions and check_assignments (condition_checks.h).
#include "condition_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "kind_words.h"
#include "rule_analysis.h"
#include "spelling.h"
#include "values.h"

namespace relcalc {

namespace {

// How a comparison's constant reads as a number, when it reads other than as
// written: empty when it is a plain whole number in the 32-bit range.
std::string number_problem(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (is_blank(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string number = std::to_string(read_number(text));
  if (i == digits) return "is not a number and reads as 0";
  std::size_t rest = i;
  while (rest < text.size() && is_blank(text[rest])) ++rest;
  if (rest < text.size())
    return "reads as the number " + number + ": only its leading digits count";
  std::string written(text.substr(digits, i - digits));
  written.erase(0, std::min(written.find_first_not_of('0'), written.size() - 1));
  std::string magnitude = number[0] == '-' ? number.substr(1) : number;
  if (written != magnitude) return "lies outside the 32-bit range and reads as " + number;
  return {};
}

// One condition taken apart as the checks look at it. Invariant: the views
// are into the condition's text; `name` is the side that names a variable
// and `constant` the other, after the exchange of sides.
struct condition_parts {
  std::string_view left;
  std::string_view right;
  std::string_view name;
  std::string_view constant;
  std::size_t at = 0;    // the operator's position
  bool swapped = false;  // the sides were exchanged
  std::string read_as;   // how the condition is read, in words
  std::string numeric;   // how its constant reads as a number, when oddly
};

condition_parts parts_of(const condition_facts& item) {
  condition_parts p;
  const condition& c = item.c;
  p.at = operator_position(item.text);
  p.left = item.text.substr(0, p.at);
  p.right = item.text.substr(p.at + 1);
  p.swapped = is_variable(p.right);
  p.name = p.swapped ? p.right : p.left;
  p.constant = p.swapped ? p.left : p.right;
  p.read_as = quote(c.left) + " " + c.op + " " + quote(c.right);
  if (c.op != '=' && !c.right_is_text) {
    p.numeric = number_problem(c.right);
    if (!p.numeric.empty()) p.numeric = ", and " + quote(c.right) + " " + p.numeric;
  }
  return p;
}

// True when an input column that `variable` binds holds the bare value
// `value`.
bool binds_value(const rule_facts& rule, std::string_view variable, std::string_view value) {
  auto found = rule.places.find(variable);
  if (found == rule.places.end()) return false;
  for (const auto& [a, k] : found->second) {
    const table_facts* t = rule.atoms[a].table;
    if (t != nullptr && t->rows_read && t->values != nullptr &&
        t->values->count({k, std::string(value)}) != 0)
      return true;
  }
  return false;
}

// True when every column that `variable` binds holds bare values and no
// quoted text, as far as the kinds are known; false when none is known.
bool binds_bare_text(const rule_facts& rule, std::string_view variable) {
  auto found = rule.places.find(variable);
  if (found == rule.places.end()) return false;
  bool bare = false;
  for (const auto& [a, k] : found->second) {
    const table_facts* t = rule.atoms[a].table;
    if (t == nullptr || !t->kinds_known || k >= t->kinds.size()) continue;
    if (t->kinds[k].quoted) return false;
    bare |= t->kinds[k].bare;
  }
  return bare;
}

// The note of a comparison of two variables where the one after the operator
// is none of the rule's: how to compare the other with it as a value.
std::string text_note(const rule_facts& rule, const condition_parts& p, char op) {
  std::string left(p.left), right(p.right);
  if (!binds_bare_text(rule, p.left))
    return "to compare " + left + " with the text " + right + ", quote it: " + left + op + "'" +
           right + "'";
  if (op == '=')
    return "the values of " + left + " are bare: to compare " + left + " with the value " + right +
           ", write the value first: " + right + "=" + left;
  return "the values of " + left +
         " are bare, which '<' and '>' cannot order as text: every letter sorts above the quote "
         "that begins a text constant; quote the values in the table to compare them with '" +
         right + "'";
}

// Reports an operator that is not the one the condition seems to hold;
// true when it did.
bool check_operator(const rule_facts& rule, const condition_facts& item, const condition_parts& p,
                    rule_reporter& report) {
  std::string_view text = item.text;
  const condition& c = item.c;
  if (has_odd_quotes(p.left)) {
    report.warn(text.substr(p.at), "operator-in-text",
                "the " + quote(std::string(1, c.op)) +
                    " inside the quoted text is taken as the operator: the condition is read "
                    "as " +
                    p.read_as);
    return true;
  }
  std::string_view ops = "=<>";
  std::size_t at = p.at;
  bool next = at + 1 < text.size() && ops.find(text[at + 1]) != std::string_view::npos;
  bool prev = at > 0 && (ops.find(text[at - 1]) != std::string_view::npos || text[at - 1] == '!');
  if (next || prev) {
    std::string_view pair = text.substr(next ? at : at - 1, 2);
    bool known = rule.places.count(c.left) != 0 || rule.head_set.count(c.left) != 0;
    report.warn(pair, "compound-operator",
                quote(pair) + " is not an operator: the condition is read as " + p.read_as +
                    (known ? p.numeric
                           : ", and " + quote(c.left) +
                                 " is no variable of the rule, so the condition has no effect"));
    return true;
  }
  if (is_variable(p.left) && p.swapped) {
    bool text_meant = rule.places.count(c.left) == 0 && rule.head_set.count(c.left) == 0;
    // A bare value that begins with an upper-case letter is written before
    // the operator, as in TX=S, to compare the values of S with it.
    bool value_first = rule.places.count(p.left) == 0 && rule.head_set.count(p.left) == 0;
    if (c.op == '=' && value_first && binds_value(rule, c.left, c.right)) return false;
    report.warn(text, "variable-comparison",
                "a condition cannot compare two variables: " + quote(text) +
                    " tests the values of " + c.left + " against the constant " + c.right +
                    p.numeric,
                text_meant ? text_note(rule, p, text[p.at]) : "");
    return true;
  }
  return false;
}

// The word among "and", "or" and "not" that `name` holds between blanks or
// at its start, or an empty view.
std::string_view logic_word(std::string_view name) {
  for (std::string_view word : {"and", "or", "not"}) {
    for (std::size_t at = name.find(word); at != std::string_view::npos;
         at = name.find(word, at + 1)) {
      std::size_t end = at + word.size();
      if ((at == 0 || is_blank(name[at - 1])) && end < name.size() && is_blank(name[end]))
        return name.substr(at, word.size());
    }
  }
  return {};
}

// The note on a condition that uses the word `word` as an operator.
std::string logic_note(const condition_facts& item, std::string_view word) {
  const condition& c = item.c;
  if (word == "or") return "relcalc has no 'or' within a rule: write a rule for each alternative";
  if (word == "and") {
    std::string note = "conditions are joined by commas: ";
    std::string_view text = item.text;
    for (std::size_t at; (at = text.find(" and ")) != std::string_view::npos;) {
      note.append(text.substr(0, at)).push_back(',');
      text.remove_prefix(at + 5);
    }
    return note.append(text);
  }
  std::string_view variable = std::string_view(c.left).substr(word.size());
  variable.remove_prefix(std::min(variable.find_first_not_of(" \t"), variable.size()));
  if (c.op == '=' || c.right_is_text || !is_variable(variable) ||
      find_blank(variable) != std::string_view::npos || !number_problem(c.right).empty())
    return "relcalc has no 'not'";
  long long bound = static_cast<long long>(read_number(c.right)) + (c.op == '>' ? 1 : -1);
  if (bound > INT32_MAX || bound < INT32_MIN) return "relcalc has no 'not'";
  return "relcalc has no 'not'; for whole numbers, " + std::string(item.text) + " is " +
         std::string(variable) + (c.op == '>' ? "<" : ">") + std::to_string(bound);
}

// Reports a space that is part of the variable's name or of the constant;
// true when it did.
bool check_spaces(const condition_facts& item, const condition_parts& p, rule_reporter& report) {
  const condition& c = item.c;
  if (std::size_t blank = find_blank(p.name); blank != std::string_view::npos) {
    std::string_view word = p.swapped ? std::string_view() : logic_word(p.name);
    report.warn(p.name.substr(blank), "space",
                (word.empty() ? "" : quote(word) + " is no operator, and ") + std::string("the ") +
                    blank_name(p.name[blank]) + " is part of the name " + quote(p.name) +
                    ", which is no variable of the rule: the condition tests nothing",
                word.empty() ? "" : logic_note(item, word));
    return true;
  }
  std::string_view constant = p.constant;
  std::size_t first = constant.find_first_not_of(" \t");
  if (first != 0 && first != std::string_view::npos &&
      (c.op == '=' || is_quoted(constant.substr(first)))) {
    report.warn(constant, "space",
                std::string("the ") + blank_name(constant[0]) + " is part of the constant " +
                    quote(constant) +
                    (c.op == '=' ? ": only values with that space equal it"
                                 : ": it does not begin with a quote, so it compares as a number"));
    return true;
  }
  std::size_t last = constant.find_last_not_of(" \t");
  if (last != std::string_view::npos && last + 1 < constant.size() &&
      (c.op == '=' || c.right_is_text)) {
    report.warn(constant.substr(last + 1), "space",
                std::string("the ") + blank_name(constant.back()) +
                    " at the end is part of the constant " + quote(constant));
    return true;
  }
  return false;
}

// Reports a condition that no value of an input column it reads can pass,
// judged by the kinds of value the column holds; true when it did.
bool check_kinds(const rule_facts& rule, const condition_facts& item, rule_reporter& report) {
  const condition& c = item.c;
  auto found = rule.places.find(c.left);
  if (found == rule.places.end()) return false;
  for (const auto& [a, k] : found->second) {
    const table_facts* t = rule.atoms[a].table;
    if (t == nullptr || !t->kinds_known || k >= t->kinds.size()) continue;
    const value_kinds& column = t->kinds[k];
    if (!column.any()) continue;
    std::string where =
        "column " + std::to_string(k + 1) + " of " + quote(rule.atoms[a].terms.name);
    if (c.op == '=' && c.right.empty()) {
      if (!t->rows_read || k >= t->empty_rows.size() || t->empty_rows[k] != 0) continue;
      bool empty_texts = t->values != nullptr && t->values->count({k, "''"}) != 0;
      report.warn(item.text, "quote-mismatch",
                  "no value in " + where + " is empty" +
                      (empty_texts ? ", though some are the empty text ''" : "") + ", so " +
                      quote(item.text) + " holds for no row",
                  empty_texts ? "did you mean " + c.left + "=''?" : "");
    } else if (c.op == '=' && !c.right.empty() && !column.covers(kind_of(c.right))) {
      report.warn(item.text, "quote-mismatch",
                  "no value in " + where + " is " + kind_name(kind_of(c.right)) + ", so " +
                      quote(item.text) + " holds for no row");
    } else if (c.op != '=' && !c.right_is_text && column.quoted && !column.quoted_text &&
               column.number) {
      // A number column whose missing values are written '': they read as
      // 0, which matters only where 0 passes.
      if (!std::all_of(rule.conditions.begin(), rule.conditions.end(),
                       [&c](const condition_facts& other) {
                         return other.c.left != c.left || condition_holds(other.c, "''");
                       }))
        continue;
      report.warn(item.text, "comparison-kind",
                  quote(item.text) + " compares numbers, and " + where +
                      " holds the empty text '', which reads as the number 0 and passes it",
                  "to leave the empty texts out, add " + c.left +
                      ">''', which every number passes and '' fails");
    } else if (c.op != '=' && !c.right_is_text && column.quoted) {
      report.warn(item.text, "comparison-kind",
                  quote(item.text) + " compares numbers, but " + where +
                      " holds quoted text, which reads as the number 0");
    } else if (c.op != '=' && c.right_is_text && !column.quoted) {
      report.warn(item.text, "comparison-kind",
                  quote(item.text) + " compares quoted text byte by byte, but " + where +
                      " holds no quoted text");
    } else {
      continue;
    }
    return true;
  }
  return false;
}

// `text`, a condition that chains comparisons, as conditions joined by
// commas (20<A<70 as 20<A,A<70, A>20&&A<70 as A>20,A<70); empty when it is
// no such chain.
std::string as_joined_conditions(std::string_view text) {
  std::string joined;
  if (text.find("&&") != std::string_view::npos) {
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = std::min(text.find("&&", at), text.size());
      if (at != 0) joined.push_back(',');
      joined.append(text.substr(at, end - at));
      at = end + 2;
    }
    return joined;
  }
  std::vector<std::string_view> operands;
  std::string ops;
  for (std::size_t at = 0;;) {
    std::size_t op = text.find_first_of("<>=", at);
    operands.push_back(text.substr(at, op - at));
    if (op == std::string_view::npos) break;
    ops += text[op];
    at = op + 1;
  }
  if (ops.size() < 2) return {};
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (i != 0) joined.push_back(',');
    joined.append(operands[i]).append(1, ops[i]).append(operands[i + 1]);
  }
  return joined;
}

// Reports a condition that holds more than one comparison; true when it did.
bool check_chain(const rule_facts& rule, const condition_facts& item, const condition_parts& p,
                 rule_reporter& report) {
  const std::string& left = item.c.left;
  if (left.find_first_of("<>=&|") == std::string::npos || rule.places.count(left) != 0 ||
      rule.head_set.count(left) != 0)
    return false;
  bool is_or = item.text.find("||") != std::string_view::npos;
  std::string joined = is_or ? "" : as_joined_conditions(item.text);
  report.warn(item.text, "chained-condition",
              quote(item.text) +
                  " holds more than one comparison, but a condition holds one "
                  "operator: it is read as " +
                  p.read_as + ", which tests nothing",
              is_or ? "relcalc has no 'or' within a rule: write a rule for each alternative"
              : joined.empty() ? "conditions are joined by commas"
                               : "conditions are joined by commas: " + joined);
  return true;
}

// Reports an equality with a quoted constant that begins or ends with a
// blank where no value of an input column it reads equals it but one equals
// it without the blanks; true when it did.
bool check_spaced_constant(const rule_facts& rule, const condition_facts& item,
                           const condition_parts& p, rule_reporter& report) {
  const condition& c = item.c;
  if (c.op != '=') return false;
  std::string trimmed = unspaced_constant(c.right);
  if (trimmed.empty()) return false;
  char blank = is_blank(c.right[1]) ? c.right[1] : c.right[c.right.size() - 2];
  auto found = rule.places.find(c.left);
  if (found == rule.places.end()) return false;
  for (const auto& [a, k] : found->second) {
    const table_facts* t = rule.atoms[a].table;
    if (t == nullptr || !t->rows_read || t->values == nullptr ||
        t->values->count({k, c.right}) != 0 || t->values->count({k, trimmed}) == 0)
      continue;
    report.warn(p.constant, "space",
                "no value in column " + std::to_string(k + 1) + " of " +
                    quote(rule.atoms[a].terms.name) + " is " + c.right + ", with its " +
                    blank_name(blank) + ", so " + quote(item.text) + " holds for no row",
                "did you mean " + c.left + "=" + trimmed + "?");
    return true;
  }
  return false;
}

// The name of the byte `c` in a message: "space", "tab", or the byte quoted.
std::string byte_name(char c) {
  return c == ' ' || c == '\t' ? blank_name(c) : quote(std::string(1, c));
}

// Reports the closed lower bound of a prefix range, such as T>'GNU' with
// T<'GNV', where an input column holds a value that begins with the prefix
// and that the bound drops while every other condition on the variable
// passes it; true when it did.
bool check_prefix_bound(const rule_facts& rule, const condition_facts& item,
                        rule_reporter& report) {
  const condition& c = item.c;
  if (c.op != '>' || !c.right_is_text || c.right.size() < 2 || is_unclosed(c.right)) return false;
  bool bounded_above = false;
  for (const condition_facts& other : rule.conditions)
    bounded_above |= other.c.left == c.left && other.c.op == '<' && other.c.right_is_text;
  auto found = rule.places.find(c.left);
  if (!bounded_above || found == rule.places.end()) return false;
  for (const auto& [a, k] : found->second) {
    const table_facts* t = rule.atoms[a].table;
    if (t == nullptr || !t->rows_read || t->below_bound == nullptr) continue;
    auto dropped = t->below_bound->find({k, c.right});
    if (dropped == t->below_bound->end()) continue;
    const std::string& v = dropped->second;
    if (!std::all_of(
            rule.conditions.begin(), rule.conditions.end(), [&](const condition_facts& other) {
              return &other == &item || other.c.left != c.left || condition_holds(other.c, v);
            }))
      continue;
    std::string_view open = std::string_view(c.right).substr(0, c.right.size() - 1);
    std::string where =
        " in column " + std::to_string(k + 1) + " of " + quote(rule.atoms[a].terms.name);
    report.warn(item.text, "prefix-range",
                v == c.right ? "the value " + quote(v) + where + " is not above " + quote(c.right) +
                                   ", so " + quote(item.text) + " drops it"
                             : "the value " + quote(v) + where + " sorts below " + quote(c.right) +
                                   ", since a " + byte_name(v[open.size()]) +
                                   " sorts below the quote, so " + quote(item.text) + " drops it",
                "to keep every value that begins with " + std::string(open) +
                    ", leave out the closing quote: " + c.left + ">" + std::string(open));
    return true;
  }
  return false;
}

// Reports the first way one condition compares other than it looks; true
// when it did.
bool check_condition(const rule_facts& rule, const condition_facts& item, rule_reporter& report) {
  condition_parts p = parts_of(item);
  if (check_operator(rule, item, p, report) || check_spaces(item, p, report) ||
      check_chain(rule, item, p, report))
    return true;
  const condition& c = item.c;
  if (rule.places.count(c.left) == 0 && rule.head_set.count(c.left) == 0) {
    std::string_view close = closest_name(c.left, rule.variables());
    report.warn(item.text, "unknown-variable",
                quote(c.left) + " is no term of an atom and no column of the head: " +
                    quote(item.text) + " tests nothing",
                close.empty() ? "" : "did you mean " + quote(close) + "?");
    return true;
  }
  if (!p.numeric.empty()) {
    report.warn(
        p.constant, "not-a-number",
        quote(item.text) + " compares numbers, since its constant is not quoted" + p.numeric);
    return true;
  }
  return check_kinds(rule, item, report) || check_spaced_constant(rule, item, p, report) ||
         check_prefix_bound(rule, item, report);
}

}  // namespace

std::vector<bool> check_conditions(const rule_facts& rule, rule_reporter& report) {
  std::vector<bool> reported;
  reported.reserve(rule.conditions.size());
  for (const condition_facts& c : rule.conditions)
    reported.push_back(check_condition(rule, c, report));
  return reported;
}

namespace {

// The first condition on each left side in the body's order, and whether
// another one follows it.
std::unordered_map<std::string_view, std::pair<std::size_t, bool>> first_conditions(
    const rule_facts& rule) {
  std::vector<std::size_t> ordered(rule.conditions.size());
  for (std::size_t i = 0; i < ordered.size(); ++i) ordered[i] = i;
  std::sort(ordered.begin(), ordered.end(), [&rule](std::size_t a, std::size_t b) {
    return rule.conditions[a].text > rule.conditions[b].text;
  });
  std::unordered_map<std::string_view, std::pair<std::size_t, bool>> first_on;
  for (std::size_t i : ordered) {
    auto [at, is_new] = first_on.try_emplace(rule.conditions[i].c.left, i, false);
    if (!is_new) at->second.second = true;
  }
  return first_on;
}

}  // namespace

void check_assignments(const rule_facts& rule, const std::vector<bool>& reported,
                       rule_reporter& report) {
  auto first_on = first_conditions(rule);
  for (std::string_view column : rule.head_set) {
    if (is_variable(column) && rule.places.count(column) != 0) continue;
    auto found = first_on.find(column);
    if (found == first_on.end()) continue;
    const auto [first, tested_after] = found->second;
    const condition_facts& c = rule.conditions[first];
    if (c.c.op == '=' || reported[first]) continue;
    std::string name(column);
    std::string message = "no atom binds ";
    message.append(name).append(", so ").append(quote(c.text));
    message.append(" does not test it: it sets ").append(name).append(" to ").append(c.c.right);
    report.warn(c.text, "assigning-comparison", std::move(message),
                tested_after ? "the conditions on " + name +
                                   " that sort below it in byte order then test that value"
                             : "");
  }
}

std::vector<std::size_t> check_empty_assignments(const rule_facts& rule,
                                                 const std::vector<bool>& reported,
                                                 rule_reporter& report) {
  std::vector<std::size_t> offsets;
  for (const auto& [left, first] : first_conditions(rule)) {
    auto found = rule.places.find(left);
    if (!is_variable(left) || rule.head_set.count(left) == 0 || found == rule.places.end() ||
        found->second.size() != 1 || reported[first.first])
      continue;
    auto [a, k] = found->second[0];
    const table_facts* t = rule.atoms[a].table;
    if (t == nullptr || !t->rows_read || k >= t->empty_rows.size() || t->empty_rows[k] == 0)
      continue;
    // The conditions on the column test the atom's empty value too; only
    // where they all pass it does the first one's setting reach a row.
    const condition_facts& c = rule.conditions[first.first];
    const std::string_view column = left;
    if (!std::all_of(rule.conditions.begin(), rule.conditions.end(),
                     [column](const condition_facts& other) {
                       return other.c.left != column || condition_holds(other.c, "");
                     }))
      continue;
    std::string message = "where column " + std::to_string(k + 1) + " of ";
    message.append(quote(rule.atoms[a].terms.name)).append(" is empty (in ");
    message.append(count_of(t->empty_rows[k], "row", "rows")).append("), ").append(left);
    message.append(" is empty, so ").append(quote(c.text));
    message.append(" does not test it but sets it to ").append(c.c.right);
    report.warn(c.text, "assigned-empty", std::move(message),
                "an empty value leaves a column unbound; a row shorter than its header has empty "
                "values");
    offsets.push_back(static_cast<std::size_t>(c.text.data() - rule.text.data()));
  }
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

}  // namespace relcalc
