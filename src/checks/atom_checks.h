// The checks of a rule's atoms: the table each one names, and what each of
// its terms matches. This file's external interface is check_atoms,
// check_parentheses and atom_with_term.
#ifndef RELCALC_ATOM_CHECKS_H_
#define RELCALC_ATOM_CHECKS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// Reports, for each atom in text order, a relation name that finds no rows
// or a table of another width, then each term that matches other than it
// looks.
void check_atoms(const rule_facts& rule, rule_reporter& report);

// Reports a ")" that ends the terms of the atom or head `text`, named `name`,
// before its end.
void check_parentheses(std::string_view text, std::string_view name, rule_reporter& report);

// The atom `terms` written with `term` in place of its term k, for a note.
// REQUIRES: k < terms.columns.size().
std::string atom_with_term(const header_text& terms, std::size_t k, std::string_view term);

}  // namespace relcalc

#endif  // RELCALC_ATOM_CHECKS_H_
