// Checking an input's text as it is read: headers, rows, and the rules
// against the tables at the end. This file's external interface is just
// input_checker (input_checks.h).
#include "input_checks.h"

#include "input.h"
#include "table_text.h"
#include "value_kinds.h"
#include "values.h"

namespace relcalc {

namespace {

// True when `text` is not empty and holds nothing but spaces and tabs.
bool is_blank_line(std::string_view text) {
  return !text.empty() && text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void input_checker::add_line(std::string_view line) {
  ++line_;
  if (!line.empty() && line.back() == '\r')
    out_.add(line_, line.size() - 1, "carriage-return",
             "no line feed follows this carriage return, so it is part of the line");
  switch (layout_.next(line)) {
    case line_role::rule:
      rules_.emplace_back(line);
      return;
    case line_role::header:
      check_header(line);
      return;
    case line_role::row:
      check_row(line);
      return;
    case line_role::rules_end:
    case line_role::gap:
    case line_role::block_end:
      return;
  }
}

void input_checker::finish() { check_rules(rules_, tables_, out_); }

void input_checker::check_header(std::string_view line) {
  header_text header = split_header(line);
  header_has_columns_ = header.has_open;
  table_summary t;
  t.name = std::string(header.name);
  for (std::string_view column : header.columns) t.columns.emplace_back(column);
  t.line = line_;
  auto [first, is_new] = header_line_.emplace(t.name, line_);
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
  } else if (std::size_t blank = header.name.find_first_of(" \t");
             blank != std::string_view::npos) {
    out_.add(line_, blank, "space", "the space is part of the table name " + quote(header.name));
  }
  if (std::size_t arrow = line.find(")<-"); arrow != std::string_view::npos) {
    out_.add(line_, arrow + 1, "rule-after-tables",
             "this rule is read as a table header: rules come before the first empty line");
    return;
  }
  if (!is_new)
    out_.add(line_, 0, "duplicate-table",
             "a second table named " + quote(header.name) + ": rules read only this one",
             "the first is at line " + std::to_string(first->second));
}

void input_checker::check_row(std::string_view line) {
  table_summary& t = tables_.back();
  if (is_blank_line(line)) {
    out_.add(line_, 0, "blank-line",
             "this line holds only spaces, so it does not end the table block: it is read as a "
             "row");
    return;
  }
  std::size_t count = 0;
  std::size_t extra = line.size();  // where the first value past the columns begins
  bool rule_like = false;
  for_each_row_value(line, [&](std::string_view v) {
    std::size_t at = static_cast<std::size_t>(v.data() - line.data());
    if (t.kinds.size() <= count) t.kinds.resize(count + 1);
    t.kinds[count].add(kind_of(v));
    if (count++ == t.columns.size()) extra = at;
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
  if (!header_has_columns_ || rule_like) return;
  check_row_length(line, count, extra);
}

void input_checker::check_quoted_value(std::string_view line, std::size_t at, std::string_view v) {
  std::size_t after = at + v.size();
  if (v.size() == 1 || v.back() != '\'') {
    out_.add(line_, at, "unterminated-quote",
             "this quoted value has no closing quote: it runs to the end of the line");
  } else if (after < line.size() && line[after] != ',') {
    out_.add(line_, after, "text-after-quote",
             line[after] == '\''
                 ? "a quoted value cannot hold a quote: the value ends before this one, which is "
                   "dropped"
                 : "this " + quote(line.substr(after, 1)) +
                       " after the closing quote is dropped: a quoted value ends at its closing "
                       "quote");
  }
}

void input_checker::check_bare_value(std::size_t at, std::string_view v) {
  std::size_t first = v.find_first_not_of(" \t");
  if (first == std::string_view::npos) return;
  if (first > 0) {
    std::string_view rest = v.substr(first);
    out_.add(line_, at, "space-in-value",
             is_quoted(rest)
                 ? "the space before the quote is part of the value " + quote(v) +
                       ", which is then no quoted text"
                 : "the value " + quote(v) + " begins with a space, which is part of it");
  } else if (is_blank(v.back())) {
    out_.add(line_, at + v.find_last_not_of(" \t") + 1, "space-in-value",
             "the value " + quote(v) + " ends with a space, which is part of it");
  }
}

void input_checker::check_row_length(std::string_view line, std::size_t count, std::size_t extra) {
  const table_summary& t = tables_.back();
  if (count == t.columns.size()) return;
  std::string has = "this row has " + count_of(count, "value", "values") + ", but the header of " +
                    quote(t.name) + " names " + count_of(t.columns.size(), "column", "columns");
  if (count < t.columns.size())
    out_.add(line_, line.size(), "row-length", has + ": the missing values read as empty",
             line.find('\t') != std::string_view::npos ? "values are separated by commas, not tabs"
                                                       : "");
  else
    out_.add(line_, extra, "row-length", has);
}

}  // namespace relcalc
