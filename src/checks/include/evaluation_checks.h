// The findings that only evaluating an input shows: a rule that derived no
// rows, a condition that set a head column because an atom's value for it
// was empty, instead of testing that value, and a head of one column that got
// an empty value, which is written as an empty line. This file's external
// interface is empty_set_count, rule_report, report_of and check_evaluation.
#ifndef RELCALC_EVALUATION_CHECKS_H_
#define RELCALC_EVALUATION_CHECKS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "evaluation.h"

namespace relcalc {

// A condition that set a head column which an atom binds, because that
// atom's value was empty: where its item lies in the rule line, and in how
// many appended rows it did so (never 0).
struct empty_set_count {
  std::size_t at = 0;
  std::size_t size = 0;
  std::size_t rows = 0;
};

// What evaluating one rule line did, as the findings need it. Invariant:
// `empty_set` is in the order of the items' offsets.
struct rule_report {
  bool is_rule = false;  // the line holds "<"
  std::size_t rows = 0;  // the rows the rule appended
  std::vector<empty_set_count> empty_set;
  // For a head table of one column, the appended rows whose value is empty:
  // each is written as an empty line.
  std::size_t empty_lines = 0;
};

// The report of `result`, the evaluation of a rule line over the tables of
// `store` as it left them, with the conditions that set a head column an
// empty value left unbound in the order of their items. REQUIRES: the
// evaluation counted them (rule_wants).
rule_report report_of(const rule_result& result, const table_store& store);

// Adds the findings of `reports` to `out`. A rule that derived no rows is not
// reported when `out` already holds a finding on its line, which tells why,
// or when it reads an input table without rows; empty values in a head of
// one column not where `foreseen` marks them; a condition that set an
// empty column is not reported again where the checks of the text already
// did (`foreseen`, pairs of line and byte offset, sorted, as check_rules
// gives them). REQUIRES: reports[i] is the report of rules[i], the text of line
// i + 1.
void check_evaluation(std::span<const std::string> rules, std::span<const rule_report> reports,
                      std::span<const std::pair<std::size_t, std::size_t>> foreseen,
                      diagnostics& out);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_CHECKS_H_
