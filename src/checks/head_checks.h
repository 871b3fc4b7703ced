// The checks of a rule's head: its syntax, the table it names, and its
// columns against that table's. This file's external interface is
// check_head, check_head_constants, check_self_copy, check_unbound_columns
// and check_empty_line.
#ifndef RELCALC_HEAD_CHECKS_H_
#define RELCALC_HEAD_CHECKS_H_

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// Reports a malformed head, and a head that binds other than its table reads:
// an input table, or a table whose columns differ from the head's terms.
void check_head(const rule_facts& rule, rule_reporter& report);

// Reports a constant among a new head's terms: it names a column that no atom
// fills, so the column stays empty unless a condition sets it.
void check_head_constants(const rule_facts& rule, rule_reporter& report);

// Reports an atom that reads the head's own table with its very columns as
// terms: every row it accepts is a copy of a row the table already holds.
void check_self_copy(const rule_facts& rule, rule_reporter& report);

// Reports a head variable that nothing binds or sets where the body has a
// variable, standing once and nowhere else, that its name seems to mean: the
// column stays empty in every row.
void check_unbound_columns(const rule_facts& rule, rule_reporter& report);

// Reports a rule whose head table, of one column, is written out and gets
// an empty value, written as an empty line that ends the table when the
// output is read again, where the text shows it for sure: the rule's one atom
// reads an input column with empty values into the head, and nothing else
// filters its rows. True when it reported it.
bool check_empty_line(const rule_facts& rule, rule_reporter& report);

}  // namespace relcalc

#endif  // RELCALC_HEAD_CHECKS_H_
