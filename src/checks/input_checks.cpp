// Checking an input's text as it is read: headers, rows, and the rules
// against the tables at the end. This file's external interface is just
// input_checker (input_checks.h).
#include "input_checks.h"

#include <algorithm>

#include "input.h"
#include "other_syntax.h"
#include "table_text.h"
#include "value_kinds.h"
#include "values.h"

namespace relcalc {

namespace {

// True when `text` is not empty and holds nothing but spaces and tabs.
bool is_blank_line(std::string_view text) {
  // An empty line is left out because it ends a block and is in order; a line of spaces looks the
  // same but does not end one.
  return !text.empty() && text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// Takes the input's lines one at a time, in order, since line_ is counted here and the findings
// carry it. The layout gives each line its role, and a row belongs to the header taken last.
void input_checker::add_line(std::string_view line) {
  ++line_;
  // Runs before the role is known, so rule lines, headers and rows are all covered. The first
  // carriage return decides: in "a\rb" it is at 1 with a byte after it, while in "ab\r" it is the
  // last byte and the other finding applies. A line gets at most one of the two.
  if (std::size_t cr = line.find('\r'); cr != std::string_view::npos && cr + 1 < line.size())
    out_.add(line_, cr, "carriage-return",
             "this carriage return ends no line, only a line feed does: what follows it is part "
             "of this line",
             "lines that end with a carriage return alone, as old Mac files have, need line "
             "feeds");
  else if (!line.empty() && line.back() == '\r')
    out_.add(line_, line.size() - 1, "carriage-return",
             "no line feed follows this carriage return, so it is part of the line");
  switch (layout_.next(line)) {
    case line_role::rule:
      rules_.emplace_back(line);
      return;
    case line_role::rules_end:
      // Both sets are drawn from the complete rule lines before the rows that consult them arrive.
      // check_row keeps just the values found in these sets, so a set built later would miss the
      // rows already read.
      watched_ = rule_analysis::watched_values(rules_);
      bounds_ = rule_analysis::prefix_bounds(rules_);
      return;
    case line_role::header:
      check_header(line);
      return;
    case line_role::row:
      check_row(line);
      return;
    case line_role::gap:
    case line_role::block_end:
      return;
  }
}

// Must follow the last line: the direction of an arrow "->" and the checks of the rules both
// depend on the names of all tables.
void input_checker::finish() {
  // A table named by a header that holds a rule is none.
  auto is_table = [this](std::string_view name) {
    // header_line_ holds the line of the first header with this name. If that line was noted as an
    // arrow header, the name came from a misplaced rule and does not count as a table.
    auto found = header_line_.find(std::string(name));
    return found != header_line_.end() &&
           std::none_of(arrow_headers_.begin(), arrow_headers_.end(),
                        [&found](const arrow_header& h) { return h.line == found->second; });
  };
  for (const arrow_header& h : arrow_headers_)
    out_.add(h.line, h.offset, "rule-after-tables",
             "this rule is read as a table header: rules come before the first empty line",
             h.text.empty() ? ""
                            : "relcalc writes a rule as its head, '<-' and its body: " +
                                  as_relcalc_rule(h.text, is_table));
  check_rules(rules_, tables_, out_, foreseen_);
}

void input_checker::check_header(std::string_view line) {
  header_text header = split_header(line);
  // Kept for the rows that follow: check_row does not compare their length with a header that has
  // no "(".
  header_has_columns_ = header.has_open;
  table_summary t;
  t.name = std::string(header.name);
  for (std::string_view column : header.columns) t.columns.emplace_back(column);
  t.line = line_;
  t.empty_rows.assign(t.columns.size(), 0);
  // emplace leaves an earlier entry alone, so `first` gives the line of the first table of that
  // name, which the duplicate finding cites. It copies t.name, so it has to come before t is moved
  // away.
  auto [first, is_new] = header_line_.emplace(t.name, line_);
  // The table is stored before any finding can return early. Even a malformed header therefore
  // owns its rows, which reach it through tables_.back().
  tables_.push_back(std::move(t));
  if (is_blank_line(line)) {
    out_.add(line_, 0, "blank-line",
             "this line holds only spaces, so it is not empty: it is read as a table header");
    return;
  }
  if (!header.has_open || !header.has_close) {
    out_.add(line_, 0, "malformed-header",
             header.has_open ? "this header line has no ')'"
                             : "this line is read as a table header, but it holds no '(': the "
                               "whole line names a table without columns",
             header.has_open ? "" : "an empty line ends a table block");
    return;
  }
  if (header.name.empty()) {
    out_.add(line_, 0, "malformed-header", "this header line names no table");
  } else if (std::size_t blank = find_blank(header.name); blank != std::string_view::npos) {
    out_.add(line_, blank, "space",
             std::string("the ") + blank_name(header.name[blank]) + " is part of the table name " +
                 quote(header.name));
  }
  // A header explained as a rule or a line of another kind gets no duplicate finding on top.
  if (check_header_text(line, header)) return;
  if (!is_new)
    out_.add(line_, 0, "duplicate-table",
             "a second table named " + quote(header.name) + ": rules read only this one",
             "the first is at line " + std::to_string(first->second));
}

// A header that holds an arrow is a rule among the tables; one that ends
// with "." or ";", or whose column names hold what no column name does, is
// a line of another kind read as a header.
bool input_checker::check_header_text(std::string_view line, const header_text& header) {
  // The search finds the ")", and the increment moves on to the arrow: in "p(X)<-q(X)" from 3 to
  // 4.
  std::size_t arrow = line.find(")<-");
  if (arrow != std::string_view::npos) ++arrow;
  std::string rewritten = as_relcalc_rule(line);
  // A rewritten line holds ":-" or "->". A search that fails gives npos, the largest value, so the
  // minimum is the arrow that is there, or the earlier one if both are.
  if (arrow == std::string_view::npos && !rewritten.empty())
    arrow = std::min(line.find(":-"), line.find("->"));
  if (arrow != std::string_view::npos) {
    // The note waits for the names of every table, which tell which way an
    // arrow "->" was meant.
    arrow_headers_.push_back({line_, arrow, rewritten.empty() ? "" : std::string(line)});
    return true;
  }
  // The caller has already returned for lines without "(" and ")", so there is a byte that is not
  // blank and `end` is a valid index. In "p(A,B). " it is 6, the ".".
  std::size_t end = line.find_last_not_of(" \t");
  if (line[end] == '.' || line[end] == ';') {
    out_.add(line_, end, "malformed-header",
             "this header ends with " + quote(line.substr(end, 1)) +
                 ", which is ignored: no line of the input needs a mark at its end");
    return true;
  }
  for (std::string_view column : header.columns) {
    std::size_t odd = column.find_first_of("()<>=:;");
    if (odd == std::string_view::npos) continue;
    // The column is a view into `line`, so the distance between the two pointers is its offset
    // there. A copied name would break this.
    std::size_t at = static_cast<std::size_t>(column.data() - line.data()) + odd;
    out_.add(line_, at, "malformed-header",
             "the column name " + quote(column) + " holds " + quote(column.substr(odd, 1)) +
                 ", which no column name holds: the line is read as the header of " +
                 quote(header.name));
    // One finding is enough to show that the line is no header, so the columns after it are not
    // looked at.
    return true;
  }
  return false;
}

// A quoted value that a prefix range with the lower bound B drops is B
// itself, or B without its closing quote and then a byte below the quote.
void input_checker::note_below_bounds(std::size_t column, std::string_view v) {
  table_summary& t = tables_.back();
  // The case where the value is the bound itself. try_emplace keeps the first value seen for a
  // column and bound, as one example is all that is stored.
  if (v.size() >= 2 && v.back() == '\'' && bounds_.find(v) != bounds_.end())
    t.below_bound.try_emplace({column, std::string(v)}, v);
  std::string bound;
  // Starts after the opening quote and tries each byte below the quote as the place where a bound
  // could end. For 'ab c' the space at 3 gives the bound 'ab', and the value sorts below it
  // because a space is less than a quote.
  for (std::size_t i = 1; i < v.size(); ++i) {
    // Compared as unsigned, since where char is signed a byte above 127 would be negative and
    // wrongly count as below the quote.
    if (static_cast<unsigned char>(v[i]) >= static_cast<unsigned char>('\'')) continue;
    bound.assign(v.substr(0, i)).push_back('\'');
    if (bounds_.count(bound) != 0) t.below_bound.try_emplace({column, bound}, v);
  }
}

void input_checker::check_row(std::string_view line) {
  table_summary& t = tables_.back();
  ++t.rows;
  if (is_blank_line(line)) {
    out_.add(line_, 0, "blank-line",
             "this line holds only spaces, so it does not end the table block: it is read as a "
             "row");
    return;
  }
  std::size_t count = 0;
  std::size_t extra = line.size();  // where the first value past the columns begins
  bool rule_like = false;
  // `count` is the index of the current value until it is incremented, so whatever is stored by
  // column has to come before that step.
  for_each_row_value(line, [&](std::string_view v) {
    std::size_t at = static_cast<std::size_t>(v.data() - line.data());
    // Grows with the longest row, so kinds can have more entries than the table has columns, or
    // fewer.
    if (t.kinds.size() <= count) t.kinds.resize(count + 1);
    t.kinds[count].add(kind_of(v));
    if (count < t.empty_rows.size() && v.empty()) ++t.empty_rows[count];
    // Keeps the values some rule makes worth watching rather than the whole table.
    if (!watched_.empty() && watched_.find(v) != watched_.end()) t.values.emplace(count, v);
    if (!bounds_.empty() && is_quoted(v)) note_below_bounds(count, v);
    // True for the first value past the columns: with two columns, the third value has index 2 and
    // its offset goes to `extra`.
    if (count++ == t.columns.size()) extra = at;
    // Looked for in unquoted values, and reported once a row. The commas split "p(X,Y)<-q(X,Y)"
    // into "p(X", "Y)<-q(X" and "Y)"; the second starts at 4 and holds ")<-" at 1, so the finding
    // points at 6, the "<".
    if (!rule_like && !is_quoted(v) && v.find(")<-") != std::string_view::npos) {
      rule_like = true;
      out_.add(line_, at + v.find(")<-") + 1, "rule-after-tables",
               "this rule is read as a row of " + quote(t.name) +
                   ": rules come before the first empty line");
    }
    if (is_quoted(v))
      check_quoted_value(line, at, v);
    else
      check_bare_value(at, v);
  });
  // Missing values read as empty and are counted so: with three columns, the row "a,b" adds one to
  // empty_rows[2]. A longer row skips the loop.
  for (std::size_t k = count; k < t.empty_rows.size(); ++k) ++t.empty_rows[k];
  if (!header_has_columns_ || rule_like) return;
  check_row_length(line, count, extra);
}

void input_checker::check_quoted_value(std::string_view line, std::size_t at, std::string_view v) {
  std::size_t after = at + v.size();
  // A lone quote needs its own test, because its last byte is the opening quote and would pass for
  // a closing one.
  if (v.size() == 1 || v.back() != '\'') {
    out_.add(line_, at, "unterminated-quote",
             "this quoted value has no closing quote: it runs to the end of the line");
  } else if (after < line.size() && line[after] != ',') {
    // `meant` runs to the next comma, beyond where the value ended. For 'it's',x the value is 'it'
    // and `meant` is 'it's', the text the apostrophe note is about. Without a comma it takes the
    // rest of the line.
    std::size_t end = line.find(',', after);
    std::string_view meant = line.substr(at, end == std::string_view::npos ? end : end - at);
    out_.add(line_, after, "text-after-quote",
             line[after] == '\''
                 ? "a quoted value cannot hold a quote: the value ends before this one, which is "
                   "dropped"
                 : "this " + quote(line.substr(after, 1)) +
                       " after the closing quote is dropped: a quoted value ends at its closing "
                       "quote",
             apostrophe_note(meant));
  }
}

void input_checker::check_bare_value(std::size_t at, std::string_view v) {
  std::size_t first = v.find_first_not_of(" \t");
  // Empty values and values of blanks alone are not reported here; past this point v has a byte
  // that is not blank.
  if (first == std::string_view::npos) return;
  if (first > 0) {
    std::string_view rest = v.substr(first);
    std::string blank = blank_name(v[0]);
    out_.add(line_, at, "space-in-value",
             is_quoted(rest)
                 ? "the " + blank + " before the quote is part of the value " + quote(v) +
                       ", which is then no quoted text"
                 : "the value " + quote(v) + " begins with a " + blank + ", which is part of it");
  } else if (is_blank(v.back())) {
    // Points at the first of the closing blanks: "ab  " at offset 5 is reported at 7. A value with
    // blanks at both ends gets just the finding for the leading one.
    out_.add(
        line_, at + v.find_last_not_of(" \t") + 1, "space-in-value",
        "the value " + quote(v) + " ends with a " + blank_name(v.back()) + ", which is part of it");
  }
}

void input_checker::check_row_length(std::string_view line, std::size_t count, std::size_t extra) {
  const table_summary& t = tables_.back();
  // A comma at the end of a row writes its last value empty: the row reads
  // as written.
  if (count == t.columns.size() || (line.back() == ',' && count + 1 == t.columns.size())) return;
  std::string has = "this row has " + count_of(count, "value", "values") + ", but the header of " +
                    quote(t.name) + " names " + count_of(t.columns.size(), "column", "columns");
  // The finding for a short row stands just past the line's last byte, where the missing values
  // would go; that for a long row stands at its first surplus value.
  if (count < t.columns.size())
    out_.add(line_, line.size(), "row-length", has + ": the missing values read as empty",
             line.find('\t') != std::string_view::npos ? "values are separated by commas, not tabs"
                                                       : "");
  else
    out_.add(line_, extra, "row-length", has);
}

}  // namespace relcalc
