// The combinations of rows that a planned rule visits, and the head rows it
// accepts among them. This file's external interface is just
// enumerate_combinations.
#ifndef RELCALC_ENUMERATION_H_
#define RELCALC_ENUMERATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "index_cache.h"
#include "offset_list.h"
#include "row_store.h"
#include "rule_plan.h"
#include "table.h"

namespace relcalc {

// Appends to `out`, in enumeration order, every head row that `plan` accepts
// over the rows its atoms' tables held when it was planned: the first atom is
// the outermost loop and each table's rows are visited in stored order. Only
// rows that can agree with the values bound so far are visited, found through
// `indexes`; the rows skipped would all fail a test. When `empty_set` is
// given, (*empty_set)[i] counts the appended rows in which conditions[i] set a
// head column that an atom binds, because that atom's value was empty. When
// `sources` is given, it receives for each appended row, in order, the row
// number of each atom's row that it was made from, in atom order. When
// `combinations` is given, it receives the number of combinations that got
// past every atom, whose conditions on head columns were then applied.
void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            row_store& out, std::vector<std::size_t>* empty_set = nullptr,
                            offset_list* sources = nullptr, std::uint64_t* combinations = nullptr);

}  // namespace relcalc

#endif  // RELCALC_ENUMERATION_H_
