// Running every check of a rule line over its facts. This file's external
// interface is just check_rules (rule_checks.h).
#include "rule_checks.h"

#include <algorithm>
#include <vector>

#include "atom_checks.h"
#include "condition_checks.h"
#include "head_checks.h"
#include "item_checks.h"
#include "join_checks.h"
#include "line_checks.h"
#include "rule_reporter.h"

namespace relcalc {

void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out, std::vector<std::pair<std::size_t, std::size_t>>& foreseen) {
  rule_analysis analysis(rules, tables);
  analysis.for_each_rule([&](const rule_facts& rule) {
    rule_reporter report(out, rule);
    if (!check_line(rule, report)) return;
    check_head(rule, report);
    check_items(rule, report);
    check_atoms(rule, report);
    check_self_copy(rule, report);
    check_unjoined(rule, report);
    check_join_kinds(rule, report);
    std::vector<bool> reported = check_conditions(rule, report);
    check_assignments(rule, reported, report);
    if (rule.head_created) check_head_constants(rule, report);
    check_unbound_columns(rule, report);
    for (std::size_t at : check_empty_assignments(rule, reported, report))
      foreseen.emplace_back(rule.line, at);
    if (check_empty_line(rule, report) || rule.head_table->is_base)
      foreseen.emplace_back(rule.line, kEmptyLine);
    // A rule over an input table without rows rightly derives none.
    if (std::any_of(rule.atoms.begin(), rule.atoms.end(), [](const atom_facts& a) {
          return a.table != nullptr && a.table->rows_read && a.table->rows == 0;
        }))
      foreseen.emplace_back(rule.line, kEmptyResult);
  });
}

}  // namespace relcalc
