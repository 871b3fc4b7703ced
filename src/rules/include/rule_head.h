// The table that a rule's head names: the one the name index holds for it,
// or a new derived table. The rule phase and the checks of an input find it
// here alike. This file's external interface is head_table and
// find_or_create_head.
#ifndef RELCALC_RULE_HEAD_H_
#define RELCALC_RULE_HEAD_H_

#include <cstddef>
#include <string_view>

#include "table.h"

namespace relcalc {

// A head's table: its index in the store, and whether the head created it.
struct head_table {
  std::size_t at = 0;
  bool created = false;
};

// Finds the table that `index` holds for the name of the head `head_text`;
// when there is none, appends a new derived table with the head's columns to
// `store` and registers it.
head_table find_or_create_head(std::string_view head_text, table_store& store, name_index& index);

}  // namespace relcalc

#endif  // RELCALC_RULE_HEAD_H_
