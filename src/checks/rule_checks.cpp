// Checking rule lines for parts that do something other than what they look
// like. This file's external interface is value_kinds, table_summary and
// check_rules (rule_checks.h).
#include "rule_checks.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "condition.h"
#include "rule_syntax.h"
#include "spelling.h"
#include "table_text.h"
#include "values.h"

namespace relcalc {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t find_blank(std::string_view text) { return text.find_first_of(" \t"); }

// True when a quoted term or constant has no closing quote of its own.
bool is_unclosed(std::string_view text) {
  return is_quoted(text) && (text.size() == 1 || text.back() != '\'');
}

bool has_odd_quotes(std::string_view text) {
  return std::count(text.begin(), text.end(), '\'') % 2 == 1;
}

// True when a body item goes on with a quoted constant that the comma before
// it cut: its first quote closes that constant rather than opening one after
// an operator.
bool goes_on_with_a_quote(std::string_view item) {
  std::size_t q = item.find('\'');
  return q != std::string_view::npos &&
         (q == 0 || std::string_view("=<>").find(item[q - 1]) == std::string_view::npos);
}

std::string kind_name(const value_kinds& k) {
  return k.quoted ? "quoted text" : k.number ? "a number" : "bare text";
}

// Every kind in `k`, as a phrase.
std::string kinds_text(const value_kinds& k) {
  std::string text;
  for (auto [has, name] : {std::pair{k.quoted, "quoted text"}, std::pair{k.number, "numbers"},
                           std::pair{k.bare, "bare text"}})
    if (has) text += (text.empty() ? "" : " and ") + std::string(name);
  return text;
}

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

// A table as the rule phase would find it under its name. Invariant: while
// `kinds_known`, kinds[k] covers value k of every row that the table holds
// at the current rule (an empty value has no kind; past its end, none).
struct known_table {
  std::vector<std::string> columns;
  std::size_t line = 0;  // the header's line, or the creating rule's
  bool is_base = true;   // read from the input
  std::vector<value_kinds> kinds;
  bool kinds_known = true;
};

// One condition item of the rule being checked.
struct condition_item {
  std::string_view text;
  condition c;
  bool reported = false;
};

// Checks the rule lines in order, keeping the name index that the rule phase
// would have at each rule. Invariant: index_ maps every name that the rule
// phase's name index holds before the current rule.
class rule_checker {
 public:
  rule_checker(std::span<const std::string> rules, std::span<const table_summary> tables,
               diagnostics& out)
      : out_(out) {
    for (const table_summary& t : tables) {
      index_[t.name] = {t.columns, t.line, true, t.kinds, true};
      names_.push_back(t.name);
    }
    for (std::size_t i = 0; i < rules.size(); ++i) {
      std::string_view head, body;
      if (!split_rule(rules[i], head, body)) continue;
      std::string name(split_header(head).name);
      if (first_head_.emplace(name, i + 1).second && index_.count(name) == 0)
        names_.push_back(std::move(name));
    }
  }

  void check(std::size_t line, std::string_view rule);

 private:
  void warn(std::string_view at, std::string_view name, std::string message,
            std::string note = {}) {
    out_.add(line_, static_cast<std::size_t>(at.data() - rule_.data()), name, std::move(message),
             std::move(note));
  }
  bool check_line_shape();
  void check_arrow(std::string_view head);
  const known_table& resolve_head(const header_text& head);
  void check_head(const header_text& head);
  void check_atom(const header_text& atom);
  void check_condition(condition_item& item);
  void check_kinds(condition_item& item);
  void check_assignments();
  void check_head_constants(const header_text& head);
  void check_self_copy();
  void check_join_kinds();
  void add_head_kinds();
  std::span<const std::string_view> variables();

  diagnostics& out_;
  std::unordered_map<std::string, known_table> index_;
  std::unordered_map<std::string, std::size_t> first_head_;  // name: line of its first rule
  std::vector<std::string> names_;                           // every relation name
  bool rows_as_rules_ = false;  // the input began with a table read as rules

  // The rule being checked.
  std::size_t line_ = 0;
  std::string_view rule_;
  std::string head_name_;
  bool head_created_ = false;
  std::vector<std::string> head_columns_;
  std::vector<header_text> atoms_;
  std::vector<const known_table*> atom_tables_;
  std::vector<condition_item> conditions_;
  std::string_view body_;
  bool hidden_atom_ = false;  // a piece of a cut constant is an atom too
  // The rule's names, indexed once so that a wide rule costs its width, not
  // its square: the head's columns, and where each atom term stands (atom,
  // term position).
  std::unordered_set<std::string_view> head_set_;
  std::vector<std::string_view> variables_;  // listed on first need
  bool variables_listed_ = false;
  std::unordered_map<std::string_view, std::vector<std::pair<std::size_t, std::size_t>>> places_;
};

void rule_checker::check(std::size_t line, std::string_view rule) {
  line_ = line;
  rule_ = rule;
  atoms_.clear();
  atom_tables_.clear();
  conditions_.clear();
  if (line == 1 && rule.starts_with("\xEF\xBB\xBF"))
    warn(rule, "byte-order-mark",
         "the input begins with a byte-order mark, which is read as part of the first line");
  if (!check_line_shape()) return;
  std::string_view head, body;
  split_rule(rule, head, body);
  check_arrow(head);
  if (body.empty() && head.size() + 2 <= rule.size())
    warn(rule.substr(rule.size()), "empty-body",
         "the rule has no body: it appends one row, whose values are all empty");
  header_text head_parts = split_header(head);
  check_head(head_parts);

  // The body in text order. A condition with an odd number of quotes was cut
  // at a comma inside a quoted constant when the next item goes on with that
  // constant: the items up to the one that closes the quote are pieces of
  // it, and only the cut is reported. Otherwise its constant just has no
  // closing quote, which a comparison with ">" or "<" uses as a prefix.
  body_ = body;
  hidden_atom_ = false;
  std::vector<std::string_view> items = split_body(body);
  bool in_piece = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string_view item = items[i];
    if (in_piece) {
      in_piece = !has_odd_quotes(item);
      hidden_atom_ |= is_atom(item);
      continue;
    }
    if (is_atom(item)) {
      atoms_.push_back(split_header(item));
      continue;
    }
    condition_item c{item, {}, false};
    bool has_operator = split_condition(item, c.c);
    if (has_odd_quotes(item)) {
      if (i + 1 < items.size() && goes_on_with_a_quote(items[i + 1])) {
        warn(item.substr(item.size()), "split-constant",
             "this comma inside a quoted constant ends the condition " + quote(item) +
                 ": what follows is another item");
        in_piece = true;
        continue;
      }
      if (!has_operator || c.c.op == '=') {
        warn(item.substr(item.find('\'')), "unterminated-quote",
             "the quoted constant in " + quote(item) + " has no closing quote");
        continue;
      }
    }
    if (!has_operator) {
      warn(item, "no-operator",
           quote(item) + " holds none of the operators =, > and <, so it tests nothing",
           item.find('!') != std::string_view::npos ? "relcalc has no operator for 'not equal'"
                                                    : "");
      continue;
    }
    conditions_.push_back(std::move(c));
  }
  places_.clear();
  variables_.clear();
  variables_listed_ = false;
  for (std::size_t a = 0; a < atoms_.size(); ++a)
    for (std::size_t k = 0; k < atoms_[a].columns.size(); ++k)
      places_[atoms_[a].columns[k]].emplace_back(a, k);
  for (const header_text& atom : atoms_) check_atom(atom);
  check_self_copy();

  // A variable that is no column of the head binds nothing, so repeating it
  // joins nothing: report its second occurrence.
  for (const auto& [term, at] : places_) {
    if (is_variable(term) && at.size() >= 2 && head_set_.count(term) == 0) {
      std::string_view second = atoms_[at[1].first].columns[at[1].second];
      warn(second, "unjoined-variable",
           quote(term) + " is no column of the head's table " + quote(head_name_) +
               ", so it joins nothing: rows are combined whatever their " + std::string(term) +
               " values",
           head_created_ ? "to join on " + std::string(term) + ", make it a column of the head"
                         : "");
    }
  }
  check_join_kinds();
  for (condition_item& c : conditions_) check_condition(c);
  check_assignments();
  if (head_created_) check_head_constants(head_parts);
  add_head_kinds();
}

// A variable that is a head column joins the atom columns it stands in: report
// the first place whose column holds no kind of value that the first place's
// column holds, so that no two non-empty values of them are equal.
void rule_checker::check_join_kinds() {
  for (const auto& [term, at] : places_) {
    if (!is_variable(term) || at.size() < 2 || head_set_.count(term) == 0) continue;
    auto kinds_at = [this](std::pair<std::size_t, std::size_t> place, value_kinds& kinds) {
      const known_table* t = atom_tables_[place.first];
      if (t == nullptr || !t->kinds_known || place.second >= t->kinds.size()) return false;
      kinds = t->kinds[place.second];
      return kinds.any();
    };
    value_kinds first;
    if (!kinds_at(at[0], first)) continue;
    for (std::size_t i = 1; i < at.size(); ++i) {
      value_kinds other;
      if (!kinds_at(at[i], other) || first.shares(other)) continue;
      auto column_of = [this](std::pair<std::size_t, std::size_t> place) {
        return "column " + std::to_string(place.second + 1) + " of " +
               quote(atoms_[place.first].name);
      };
      warn(atoms_[at[i].first].columns[at[i].second], "join-kind",
           quote(term) + " joins " + column_of(at[0]) + ", which holds " + kinds_text(first) +
               ", with " + column_of(at[i]) + ", which holds " + kinds_text(other) +
               ": no values of the two are equal, so rows combine only where one is empty",
           "write the values of both columns the same way, quoted or not");
      break;
    }
  }
}

// The names a misspelt variable of the rule may stand for: its head columns
// and atom variables, in byte order; none in a rule so wide that suggesting
// one for each of its conditions would cost its square.
std::span<const std::string_view> rule_checker::variables() {
  constexpr std::size_t kMaxNames = 1000;
  if (!variables_listed_) {
    variables_listed_ = true;
    std::set<std::string_view> names(head_set_.begin(), head_set_.end());
    for (const auto& [term, at] : places_)
      if (is_variable(term)) names.insert(term);
    if (names.size() <= kMaxNames) variables_.assign(names.begin(), names.end());
  }
  return variables_;
}

// Reports a line that is no rule, or is one only by accident; true when the
// line is a rule to check further.
bool rule_checker::check_line_shape() {
  std::string_view lead = rule_.substr(std::min(rule_.find_first_not_of(" \t"), rule_.size()));
  if (lead.starts_with("#") || lead.starts_with("//") || lead.starts_with("--")) {
    std::string_view head, body;
    bool is_rule = split_rule(rule_, head, body);
    warn(lead, "comment",
         is_rule ? "relcalc has no comments: this line is a rule, whose head is " + quote(head)
                 : "relcalc has no comments: this line is read as a rule line, echoed and "
                   "otherwise ignored");
    // The kinds of what such a rule appends are not worked out.
    if (is_rule) {
      resolve_head(split_header(head));
      index_[head_name_].kinds_known = false;
    }
    return false;
  }
  if (rule_.find('<') != std::string_view::npos) return true;
  if (lead.empty()) {
    warn(rule_, "blank-line",
         "this line holds only spaces, so it does not end the rule section: it is read as a rule "
         "line");
    return false;
  }
  header_text parts = split_header(rule_);
  bool header_like = parts.has_open && parts.has_close && !parts.name.empty();
  if (line_ == 1 && header_like) {
    rows_as_rules_ = true;
    warn(rule_, "no-rule-section",
         "the input begins with a table header, which is read as a rule line, like every line up "
         "to the first empty one",
         "a table block must follow an empty line; begin the input with one");
  } else if (!rows_as_rules_) {
    warn(rule_, "not-a-rule",
         "this line holds no '<', so it is no rule: it is echoed and otherwise ignored",
         header_like ? "a table block must follow an empty line" : "");
  }
  return false;
}

void rule_checker::check_arrow(std::string_view head) {
  std::size_t second = head.size() + 1;
  if (second >= rule_.size()) {
    warn(rule_.substr(head.size()), "arrow", "the line ends within the arrow '<-'");
    return;
  }
  char c = rule_[second];
  if (c != '-' && c != '=' && c != ' ')
    warn(rule_.substr(second), "arrow",
         "the arrow is '<' and the byte after it, so this " + quote(std::string(1, c)) +
             " is skipped and the body begins after it");
}

// Finds the head's table as the rule phase does, creating it when the name is
// new, and sets the rule's head name, columns and whether it created them.
const known_table& rule_checker::resolve_head(const header_text& head) {
  head_name_ = std::string(head.name);
  auto found = index_.find(head_name_);
  head_created_ = found == index_.end();
  if (head_created_) {
    known_table t;
    for (std::string_view term : head.columns) t.columns.emplace_back(term);
    t.line = line_;
    t.is_base = false;
    found = index_.emplace(head_name_, std::move(t)).first;
  }
  head_columns_ = found->second.columns;
  head_set_ = std::unordered_set<std::string_view>(head_columns_.begin(), head_columns_.end());
  return found->second;
}

// Resolves the head's table and reports a head that binds other than it
// reads.
void rule_checker::check_head(const header_text& head) {
  if (head.name.empty() || !head.has_open)
    warn(head.name, "malformed-header",
         head.name.empty() ? "the rule's head has no relation name"
                           : "the head has no '(': its table has no columns");
  if (std::size_t blank = find_blank(head.name); blank != std::string_view::npos)
    warn(head.name.substr(blank), "space",
         "the space is part of the head's relation name " + quote(head.name));
  const known_table& t = resolve_head(head);
  if (head_created_) return;
  if (t.is_base)
    warn(head.name, "input-head",
         "the head names the input table " + quote(head.name) + " (line " + std::to_string(t.line) +
             "): the rows this rule adds are never written out",
         "later rules see them");
  std::vector<std::string_view> terms(head.columns.begin(), head.columns.end());
  if (std::equal(terms.begin(), terms.end(), t.columns.begin(), t.columns.end())) return;
  std::string listed;
  for (const std::string& column : t.columns) listed += (listed.empty() ? "" : ",") + column;
  std::string has = quote(head.name) + " already has the columns (" + listed + "), from line " +
                    std::to_string(t.line) + ": the rule fills them by name";
  for (std::string_view term : terms) {
    if (head_set_.count(term) == 0) {
      warn(term, "head-columns", has + ", and " + quote(term) + " is none of them");
      return;
    }
  }
  warn(head.name, "head-columns", has + ", not in this head's order");
}

void rule_checker::check_atom(const header_text& atom) {
  std::string_view name = atom.name;
  bool split = std::any_of(atom.columns.begin(), atom.columns.end(), is_unclosed);
  auto found = index_.find(std::string(name));
  const known_table* t = found == index_.end() ? nullptr : &found->second;
  atom_tables_.push_back(t);
  if (t == nullptr) {
    auto later = first_head_.find(std::string(name));
    if (std::size_t blank = find_blank(name); blank != std::string_view::npos) {
      std::string bare;
      for (char c : name)
        if (!is_blank(c)) bare += c;
      warn(name.substr(blank), "space",
           "the space is part of the relation name " + quote(name) +
               ", which names no table: the atom reads no rows",
           index_.count(bare) != 0 ? "did you mean " + quote(bare) + "?" : "");
    } else if (later != first_head_.end()) {
      warn(name, "forward-reference",
           quote(name) + " is created only by the rule at line " + std::to_string(later->second) +
               ", which runs later: here it has no rows");
    } else {
      std::vector<std::string_view> known(names_.begin(), names_.end());
      std::string_view close = closest_name(name, known);
      warn(name, "unknown-relation",
           "no table or rule head is named " + quote(name) + ": the atom reads no rows",
           close.empty() ? "" : "did you mean " + quote(close) + "?");
    }
  } else if (head_created_ && name == head_name_) {
    warn(name, "forward-reference",
         "the atom reads this rule's own head " + quote(name) +
             ", which no earlier rule filled: it has no rows");
  } else if (atom.columns.size() != t->columns.size() && !split) {
    std::size_t n = atom.columns.size();
    warn(name, "arity",
         quote(name) + " has " + std::to_string(t->columns.size()) + " columns, but this atom " +
             "gives " + std::to_string(n) + (n == 1 ? " term" : " terms") +
             (n > t->columns.size() ? ": the terms past its columns read empty values" : ""));
  }

  bool in_piece = false;
  for (std::size_t k = 0; k < atom.columns.size(); ++k) {
    std::string_view term = atom.columns[k];
    if (in_piece) {
      in_piece = term.empty() || term.back() != '\'';
      continue;
    }
    if (is_unclosed(term)) {
      std::size_t end = static_cast<std::size_t>(term.data() - rule_.data()) + term.size();
      char cut = end < rule_.size() ? rule_[end] : ')';
      warn(term, "split-constant",
           std::string("the quoted constant is cut at the ") +
               (cut == ','   ? "comma"
                : cut == ' ' ? "space"
                             : quote(std::string(1, cut))) +
               ": " + quote(term) + " and what follows are separate terms",
           "a quoted constant in an atom can hold no space or comma");
      in_piece = true;
      continue;
    }
    if (term.empty() || term[0] == '_') {
      warn(term, "wildcard",
           term.empty()  ? "an empty term is a constant: it matches only an empty value"
           : term == "_" ? "'_' is a constant, not a wildcard: it matches only the value _"
                         : quote(term) + " begins with '_', so it is a constant, not a variable",
           "a variable that is no column of the head matches every value");
      continue;
    }
    if (t == nullptr || !t->kinds_known || is_variable(term)) continue;
    value_kinds column = k < t->kinds.size() ? t->kinds[k] : value_kinds{};
    if (column.any() && !column.covers(kind_of(term)))
      warn(term, "quote-mismatch",
           "no value in column " + std::to_string(k + 1) + " of " + quote(name) + " is " +
               kind_name(kind_of(term)) + ", so the constant " + std::string(term) +
               " matches no row",
           term[0] >= 'a' && term[0] <= 'z' ? "a variable begins with an upper-case letter" : "");
  }
}

void rule_checker::check_condition(condition_item& item) {
  std::string_view text = item.text;
  const condition& c = item.c;
  std::size_t at = operator_position(text);
  std::string_view left = text.substr(0, at);
  std::string_view right = text.substr(at + 1);
  bool swapped = is_variable(right);
  std::string read_as = quote(c.left) + " " + c.op + " " + quote(c.right);
  auto report = [&](std::string_view where, std::string_view name, std::string message,
                    std::string note = {}) {
    warn(where, name, std::move(message), std::move(note));
    item.reported = true;
  };
  std::string numeric;
  if (c.op != '=' && !c.right_is_text) {
    numeric = number_problem(c.right);
    if (!numeric.empty()) numeric = ", and " + quote(c.right) + " " + numeric;
  }

  if (has_odd_quotes(left)) {
    report(text.substr(at), "operator-in-text",
           "the " + quote(std::string(1, c.op)) +
               " inside the quoted text is taken as the operator: the condition is read as " +
               read_as);
    return;
  }
  std::string_view ops = "=<>";
  bool next = at + 1 < text.size() && ops.find(text[at + 1]) != std::string_view::npos;
  bool prev = at > 0 && (ops.find(text[at - 1]) != std::string_view::npos || text[at - 1] == '!');
  if (next || prev) {
    std::string_view pair = text.substr(next ? at : at - 1, 2);
    report(pair, "compound-operator",
           quote(pair) + " is not an operator: the condition is read as " + read_as + numeric);
    return;
  }
  if (is_variable(left) && swapped) {
    report(text, "variable-comparison",
           "a condition cannot compare two variables: " + quote(text) + " tests the values of " +
               c.left + " against the constant " + c.right + numeric);
    return;
  }
  std::string_view name_part = swapped ? right : left;
  std::string_view constant_part = swapped ? left : right;
  if (std::size_t blank = find_blank(name_part); blank != std::string_view::npos) {
    report(name_part.substr(blank), "space",
           "the space is part of the name " + quote(name_part) +
               ", which is no variable of the rule: the condition tests nothing");
    return;
  }
  std::size_t first = constant_part.find_first_not_of(" \t");
  if (first != 0 && first != std::string_view::npos) {
    std::string_view rest = constant_part.substr(first);
    if (c.op == '=' || is_quoted(rest)) {
      report(constant_part, "space",
             "the space is part of the constant " + quote(constant_part) +
                 (c.op == '=' ? ": only values with that space equal it"
                              : ": it does not begin with a quote, so it compares as a number"));
      return;
    }
  }
  std::size_t last = constant_part.find_last_not_of(" \t");
  if (last != std::string_view::npos && last + 1 < constant_part.size() &&
      (c.op == '=' || c.right_is_text)) {
    report(constant_part.substr(last + 1), "space",
           "the space at the end is part of the constant " + quote(constant_part));
    return;
  }
  if (places_.count(c.left) == 0 && head_set_.count(c.left) == 0) {
    std::string_view close = closest_name(c.left, variables());
    report(text, "unknown-variable",
           quote(c.left) + " is no term of an atom and no column of the head: " + quote(text) +
               " tests nothing",
           close.empty() ? "" : "did you mean " + quote(close) + "?");
    return;
  }
  if (!numeric.empty()) {
    report(constant_part, "not-a-number",
           quote(text) + " compares numbers, since its constant is not quoted" + numeric);
    return;
  }
  check_kinds(item);
}

// Reports a condition that no value of an input column it reads can pass,
// judged by the kinds of value the column holds.
void rule_checker::check_kinds(condition_item& item) {
  const condition& c = item.c;
  auto found = places_.find(c.left);
  if (found == places_.end()) return;
  for (const auto& [a, k] : found->second) {
    const known_table* t = atom_tables_[a];
    if (t == nullptr || !t->kinds_known || k >= t->kinds.size()) continue;
    const value_kinds& column = t->kinds[k];
    if (!column.any()) continue;
    std::string where = "column " + std::to_string(k + 1) + " of " + quote(atoms_[a].name);
    if (c.op == '=' && !c.right.empty() && !column.covers(kind_of(c.right))) {
      warn(item.text, "quote-mismatch",
           "no value in " + where + " is " + kind_name(kind_of(c.right)) + ", so " +
               quote(item.text) + " holds for no row");
    } else if (c.op != '=' && !c.right_is_text && column.quoted) {
      warn(item.text, "comparison-kind",
           quote(item.text) + " compares numbers, but " + where +
               " holds quoted text, which reads as the number 0");
    } else if (c.op != '=' && c.right_is_text && !column.quoted) {
      warn(item.text, "comparison-kind",
           quote(item.text) + " compares quoted text byte by byte, but " + where +
               " holds no quoted text");
    } else {
      continue;
    }
    item.reported = true;
    return;
  }
}

// A head column that no atom binds is set, not tested, by the first condition
// on it in the body's order; report that condition when it is a comparison.
void rule_checker::check_assignments() {
  std::vector<const condition_item*> ordered;
  for (const condition_item& c : conditions_) ordered.push_back(&c);
  std::sort(ordered.begin(), ordered.end(),
            [](const condition_item* a, const condition_item* b) { return a->text > b->text; });
  // The first condition on each left side, and whether another follows it.
  std::unordered_map<std::string_view, std::pair<const condition_item*, bool>> first_on;
  for (const condition_item* c : ordered) {
    auto [at, is_new] = first_on.try_emplace(c->c.left, c, false);
    if (!is_new) at->second.second = true;
  }
  for (std::string_view column : head_set_) {
    if (is_variable(column) && places_.count(column) != 0) continue;
    auto found = first_on.find(column);
    if (found == first_on.end()) continue;
    const auto [first, tested_after] = found->second;
    if (first->c.op == '=' || first->reported) continue;
    const condition_item& c = *first;
    std::string name(column);
    std::string message = "no atom binds ";
    message.append(column).append(", so ").append(quote(c.text));
    message.append(" does not test it: it sets ").append(column).append(" to ").append(c.c.right);
    warn(c.text, "assigning-comparison", std::move(message),
         tested_after ? "the conditions on " + name +
                            " that sort below it in byte order then test that value"
                      : "");
  }
}

// Reports an atom that reads the head's own table with its very columns as
// terms: every row it accepts is a copy of a row the table already holds.
void rule_checker::check_self_copy() {
  if (head_created_ || head_columns_.empty() ||
      !std::all_of(head_columns_.begin(), head_columns_.end(),
                   [](const std::string& c) { return is_variable(c); }))
    return;
  for (const header_text& atom : atoms_) {
    if (atom.name != head_name_ || !std::equal(atom.columns.begin(), atom.columns.end(),
                                               head_columns_.begin(), head_columns_.end()))
      continue;
    warn(atom.name, "self-copy",
         "this atom reads the head's own table " + quote(atom.name) +
             " with its columns, so the rule appends only copies of rows it already holds",
         "each rule runs once, and equal rows are kept");
    return;
  }
}

// Adds to the head's table the kinds of the values this rule can append: in
// each head column, those of the atom columns that bind it and of the
// constants that conditions on it can set (every item with an operator is a
// condition, whatever else was reported about it). A rule with an atom that
// names no table appends nothing.
void rule_checker::add_head_kinds() {
  if (std::find(atom_tables_.begin(), atom_tables_.end(), nullptr) != atom_tables_.end()) return;
  std::unordered_map<std::string, value_kinds> set_by_conditions;
  for (std::string_view item : split_body(body_)) {
    condition c;
    if (!is_atom(item) && split_condition(item, c)) set_by_conditions[c.left].add(kind_of(c.right));
  }
  std::vector<value_kinds> added(head_columns_.size());
  bool known = !hidden_atom_;
  for (std::size_t l = 0; l < head_columns_.size(); ++l) {
    const std::string& column = head_columns_[l];
    if (auto found = places_.find(column); found != places_.end() && is_variable(column)) {
      for (const auto& [a, k] : found->second) {
        known &= atom_tables_[a]->kinds_known;
        if (k < atom_tables_[a]->kinds.size()) added[l].add(atom_tables_[a]->kinds[k]);
      }
    }
    if (auto found = set_by_conditions.find(column); found != set_by_conditions.end())
      added[l].add(found->second);
  }
  known_table& head = index_[head_name_];
  head.kinds_known &= known;
  if (head.kinds.size() < added.size()) head.kinds.resize(added.size());
  for (std::size_t l = 0; l < added.size(); ++l) head.kinds[l].add(added[l]);
}

// Reports a constant among a new head's terms: it names a column that no atom
// fills, so the column stays empty unless a condition sets it.
void rule_checker::check_head_constants(const header_text& head) {
  std::unordered_set<std::string_view> set_by_condition;
  for (const condition_item& c : conditions_) set_by_condition.insert(c.c.left);
  for (std::string_view term : head.columns) {
    if (is_variable(term)) continue;
    if (is_unclosed(term)) {
      warn(term, "split-constant",
           "the quoted constant is cut into separate columns at a space or comma");
      return;
    }
    if (set_by_condition.count(term) == 0)
      warn(term, "constant-in-head",
           term.empty() ? "the head has an empty column name: the column stays empty"
                        : "the head's " + quote(term) +
                              " is a constant: no atom fills its column, so it stays empty",
           "a variable begins with an upper-case letter");
  }
}

}  // namespace

value_kinds kind_of(std::string_view value) {
  value_kinds k;
  if (value.empty()) return k;
  if (is_quoted(value)) {
    k.quoted = true;
    return k;
  }
  std::size_t i = value[0] == '+' || value[0] == '-' ? 1 : 0;
  bool digits =
      i < value.size() && std::all_of(value.begin() + static_cast<std::ptrdiff_t>(i), value.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
  (digits ? k.number : k.bare) = true;
  return k;
}

void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out) {
  rule_checker checker(rules, tables, out);
  for (std::size_t i = 0; i < rules.size(); ++i) checker.check(i + 1, rules[i]);
}

}  // namespace relcalc
