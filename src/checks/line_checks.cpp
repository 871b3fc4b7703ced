// Checking the shape of a rule line. This file's external interface is just
// check_line (line_checks.h).
#include "line_checks.h"

#include <algorithm>
#include <string>

#include "diagnostics.h"
#include "other_syntax.h"
#include "rule_syntax.h"

namespace relcalc {

namespace {

// Reports a line that reads as a comment.
void check_comment(const rule_facts& rule, rule_reporter& report) {
  // The minimum turns npos into the text's size, which gives an empty view where substr would
  // throw.
  std::string_view lead =
      rule.text.substr(std::min(rule.text.find_first_not_of(" \t"), rule.text.size()));
  // A "<" anywhere makes such a line a rule that runs: "# p(X)<-q(X)" has the head "# p(X)". The
  // two messages keep that apart from a line without effect.
  report.warn(
      lead, "comment",
      rule.has_arrow
          ? "relcalc has no comments: this line is a rule, whose head is " + quote(rule.head_text)
          : "relcalc has no comments: this line is read as a rule line, echoed and "
            "otherwise ignored");
}

// True when `name` is that of an input table that no rule appends to.
bool is_input_table(const input_facts& input, std::string_view name) {
  // input.names also lists the heads of rules, so a name found there may belong to a derived
  // table; the test of first_head rules those out.
  return input.first_head.count(std::string(name)) == 0 &&
         std::find(input.names.begin(), input.names.end(), name) != input.names.end();
}

// Reports a line without "<", which is no rule.
void check_no_arrow(const rule_facts& rule, rule_reporter& report) {
  const input_facts& input = *rule.input;
  // Tried before the header test, because a rule such as "p(X):-q(X)" also has a name, "(" and ")"
  // and would pass for a table header.
  if (std::string rewritten = as_relcalc_rule(
          rule.text, [&input](std::string_view name) { return is_input_table(input, name); });
      !rewritten.empty()) {
    report.warn(rule.text, "not-a-rule",
                "this line holds no '<', so it is no rule: it is echoed and otherwise ignored",
                "relcalc writes a rule as its head, '<-' and its body: " + rewritten);
    return;
  }
  header_text parts = split_header(rule.text);
  bool header_like = parts.has_open && parts.has_close && !parts.name.empty();
  if (rule.line == 1 && header_like) {
    report.warn(rule.text, "missing-rule-section",
                "the input begins with a table header, which is read as a rule line, like every "
                "line up to the first empty one",
                "a table block must follow an empty line; begin the input with one");
  } else if (rule.input->table_line == 0 || rule.line < rule.input->table_line) {
    // Lines before the first header-like one, or all of them if there is none, are reported one by
    // one.
    report.warn(rule.text, "not-a-rule",
                "this line holds no '<', so it is no rule: it is echoed and otherwise ignored");
  } else if (rule.line == rule.input->table_line) {
    // The rows that follow a table header among the rule lines are read as
    // rule lines too: one finding tells of them all.
    std::size_t rows = rule.input->rows_after;
    report.warn(rule.text, "not-a-rule",
                rows == 0 ? "this line holds no '<', so it is no rule: it is echoed and otherwise "
                            "ignored"
                          : "this line and the " + count_of(rows, "line", "lines") +
                                " without '<' after it are no rules: they are echoed and "
                                "otherwise ignored",
                "a table block must follow an empty line");
  }
}

// Reports an arrow whose second byte is not "-".
void check_arrow(const rule_facts& rule, rule_reporter& report) {
  std::string_view text = rule.text;
  // The head is all that stands before the "<", so its size is the index of the "<": for
  // "p(X)<-q(X)" that is 4, and the byte after it is at 5.
  std::size_t second = rule.head_text.size() + 1;
  // In "p(X)<" the second index is 5, the size of the line, so reading text[second] would go past
  // the end.
  if (second >= text.size()) {
    report.warn(text.substr(rule.head_text.size()), "arrow", "the line ends within the arrow '<-'");
    return;
  }
  char c = text[second];
  // "=" and a space are skipped just as "-" is, but without a finding.
  if (c != '-' && c != '=' && c != ' ')
    report.warn(text.substr(second), "arrow",
                "the arrow is '<' and the byte after it, so this " + quote(std::string(1, c)) +
                    " is skipped and the body begins after it");
}

}  // namespace

// The result tells the caller whether there is a head and a body to check. False comes with blank
// lines, lines without an arrow and comments, even a comment that runs as a rule.
bool check_line(const rule_facts& rule, rule_reporter& report) {
  std::string_view text = rule.text;
  // Does not end the check: the mark stays part of the text, and the line is still judged by its
  // shape.
  if (rule.line == 1 && text.starts_with("\xEF\xBB\xBF"))
    report.warn(text, "byte-order-mark",
                "the input begins with a byte-order mark, which is read as part of the first line");
  switch (rule.kind) {
    case rule_facts::shape::comment:
      check_comment(rule, report);
      return false;
    case rule_facts::shape::blank:
      report.warn(text, "blank-line",
                  "this line holds only spaces, so it does not end the rule section: it is read "
                  "as a rule line");
      return false;
    case rule_facts::shape::no_arrow:
      check_no_arrow(rule, report);
      return false;
    case rule_facts::shape::rule:
      break;
  }
  check_arrow(rule, report);
  // Asks for both bytes of the arrow, so that "p(X)<" gets the arrow finding alone. "p(X)<-"
  // passes, as 4 + 2 is not more than 6, and the finding stands at the end of the line.
  if (rule.body.empty() && rule.head_text.size() + 2 <= text.size())
    report.warn(text.substr(text.size()), "empty-body",
                "the rule has no body: it appends one row, whose values are all empty");
  return true;
}

}  // namespace relcalc
