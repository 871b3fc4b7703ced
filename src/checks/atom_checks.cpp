// Checking a rule's atoms. This file's external interface is just
// check_atoms (atom_checks.h).
#include "atom_checks.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "kind_words.h"
#include "spelling.h"
#include "values.h"

namespace relcalc {

namespace {

// Reports an atom whose relation name no table holds before this rule.
void check_missing_relation(const rule_facts& rule, const atom_facts& atom, rule_reporter& report) {
  const input_facts& input = *rule.input;
  std::string_view name = atom.terms.name;
  auto later = input.first_head.find(std::string(name));
  if (std::size_t blank = find_blank(name); blank != std::string_view::npos) {
    report.warn(name.substr(blank), "space",
                std::string("the ") + blank_name(name[blank]) + " is part of the relation name " +
                    quote(name) + ", which names no table: the atom reads no rows",
                atom.unblank_name.empty() ? "" : "did you mean " + quote(atom.unblank_name) + "?");
  } else if (later != input.first_head.end()) {
    report.warn(name, "forward-reference",
                quote(name) + " is created only by the rule at line " +
                    std::to_string(later->second) + ", which runs later: here it has no rows");
  } else {
    std::vector<std::string_view> known(input.names.begin(), input.names.end());
    std::string_view close = closest_name(name, known);
    report.warn(name, "unknown-relation",
                "no table or rule head is named " + quote(name) + ": the atom reads no rows",
                close.empty() ? "" : "did you mean " + quote(close) + "?");
  }
}

// Reports an atom that names no table it can read, or one of another width.
void check_relation(const rule_facts& rule, const atom_facts& atom, rule_reporter& report) {
  std::string_view name = atom.terms.name;
  const table_facts* t = atom.table;
  if (t == nullptr) {
    check_missing_relation(rule, atom, report);
    return;
  }
  if (rule.head_created && name == rule.head.name) {
    report.warn(name, "forward-reference",
                "the atom reads this rule's own head " + quote(name) +
                    ", which no earlier rule filled: it has no rows");
    return;
  }
  // An atom with fewer terms reads only the first columns, as the guide
  // teaches; only terms past the columns read what is not there.
  const std::vector<std::string_view>& terms = atom.terms.columns;
  if (terms.size() <= t->columns.size() || std::any_of(terms.begin(), terms.end(), is_unclosed))
    return;
  report.warn(name, "arity",
              quote(name) + " has " + count_of(t->columns.size(), "column", "columns") +
                  ", but this atom gives " + count_of(terms.size(), "term", "terms") +
                  ": the terms past its columns read empty values");
}

// Reports a quoted constant cut at a space or comma; the terms up to the one
// that closes its quote are its pieces. Returns the term after the last
// piece.
std::size_t check_cut_term(const rule_facts& rule, const header_text& terms, std::size_t k,
                           rule_reporter& report) {
  std::string_view term = terms.columns[k];
  std::size_t end = static_cast<std::size_t>(term.data() - rule.text.data()) + term.size();
  char cut = end < rule.text.size() ? rule.text[end] : ')';
  report.warn(term, "split-constant",
              std::string("the quoted constant is cut at the ") +
                  (cut == ','   ? "comma"
                   : cut == ' ' ? "space"
                                : quote(std::string(1, cut))) +
                  ": " + quote(term) + " and what follows are separate terms",
              "a quoted constant in an atom can hold no space or comma");
  for (++k; k < terms.columns.size(); ++k) {
    std::string_view piece = terms.columns[k];
    if (!piece.empty() && piece.back() == '\'') return k + 1;
  }
  return k;
}

// Reports a term that is a constant though it looks like a wildcard or a
// variable, or a constant of a kind that its column never holds.
void check_term(const atom_facts& atom, std::size_t k, rule_reporter& report) {
  std::string_view term = atom.terms.columns[k];
  if (term.empty() || term[0] == '_') {
    report.warn(term, "wildcard",
                term.empty()  ? "an empty term is a constant: it matches only an empty value"
                : term == "_" ? "'_' is a constant, not a wildcard: it matches only the value _"
                              : quote(term) +
                                    " begins with '_', so it is a constant, not a "
                                    "variable",
                "a variable that is no column of the head matches every value");
    return;
  }
  const table_facts* t = atom.table;
  if (t == nullptr || !t->kinds_known || is_variable(term)) return;
  value_kinds column = k < t->kinds.size() ? t->kinds[k] : value_kinds{};
  if (column.any() && !column.covers(kind_of(term)))
    report.warn(
        term, "quote-mismatch",
        "no value in column " + std::to_string(k + 1) + " of " + quote(atom.terms.name) + " is " +
            kind_name(kind_of(term)) + ", so the constant " + std::string(term) + " matches no row",
        term[0] >= 'a' && term[0] <= 'z' ? "a variable begins with an upper-case letter" : "");
}

// A variable name that the rule does not use yet.
std::string fresh_variable(const rule_facts& rule) {
  std::string name = "V";
  for (int n = 1; rule.places.count(name) != 0 || rule.head_set.count(name) != 0; ++n) {
    name.resize(1);
    name.append(std::to_string(n));
  }
  return name;
}

// Reports a variable term that stands nowhere else in the rule and is named
// like a bare value of the column it reads: it matches every row, not only
// those that hold that value. A variable of one letter is taken to be meant
// as one, whatever values are like it.
void check_value_variable(const rule_facts& rule, const atom_facts& atom, std::size_t k,
                          rule_reporter& report) {
  std::string_view term = atom.terms.columns[k];
  const table_facts* t = atom.table;
  if (term.size() < 2 || t == nullptr || !t->rows_read || t->values == nullptr ||
      t->values->count({k, std::string(term)}) == 0 || rule.places.at(term).size() != 1 ||
      rule.head_set.count(term) != 0)
    return;
  for (const condition_facts& c : rule.conditions)
    if (c.c.left == term || c.c.right == term) return;
  std::string fresh = fresh_variable(rule);
  std::string suggested = atom_with_term(atom.terms, k, fresh);
  suggested.append(",").append(term).append("=").append(fresh);
  report.warn(term, "value-variable",
              quote(term) +
                  " is a variable, which begins with an upper-case letter, and nothing "
                  "else in the rule names it: it matches every value of column " +
                  std::to_string(k + 1) + " of " + quote(atom.terms.name) +
                  ", not only the value " + std::string(term),
              "to read only the rows whose value is " + std::string(term) +
                  ", write the value before the operator of a condition: " + suggested);
}

}  // namespace

// A ")" that closes the "(" after the name before the end of the text ends
// the terms there: what follows it is read into the last term, or dropped.
void check_parentheses(std::string_view text, std::string_view name, rule_reporter& report) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    char c = text[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || (c != '(' && c != ')')) continue;
    depth += c == '(' ? 1 : -1;
    if (depth > 0) continue;
    char next = text[i + 1];
    if (next == ';' || next == '.' || is_blank(next)) {
      report.warn(text.substr(i + 1), "item-separator",
                  "a " +
                      std::string(next == ';'   ? "';'"
                                  : next == '.' ? "'.'"
                                                : "space") +
                      " does not separate items, a comma does: " + quote(text) +
                      " is read as one atom of " + quote(name));
    } else {
      report.warn(text.substr(i), "stray-parenthesis",
                  "this ')' closes the '(' of " + quote(name) + " before the end of " +
                      quote(text) + ", whose terms then hold what follows it");
    }
    return;
  }
}

std::string atom_with_term(const header_text& terms, std::size_t k, std::string_view term) {
  assert(k < terms.columns.size());
  std::string text(terms.name);
  for (std::size_t i = 0; i < terms.columns.size(); ++i) {
    text.push_back(i == 0 ? '(' : ',');
    text.append(i == k ? term : terms.columns[i]);
  }
  text.push_back(')');
  return text;
}

void check_atoms(const rule_facts& rule, rule_reporter& report) {
  for (const atom_facts& atom : rule.atoms) {
    check_relation(rule, atom, report);
    check_parentheses(atom.text, atom.terms.name, report);
    const std::vector<std::string_view>& terms = atom.terms.columns;
    for (std::size_t k = 0; k < terms.size();) {
      if (is_unclosed(terms[k])) {
        k = check_cut_term(rule, atom.terms, k, report);
        continue;
      }
      if (is_variable(terms[k]))
        check_value_variable(rule, atom, k, report);
      else
        check_term(atom, k, report);
      ++k;
    }
  }
}

}  // namespace relcalc
