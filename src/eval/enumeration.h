// The combinations of rows that a planned rule visits, and the head rows it
// accepts among them. This file's external interface is combinations_found,
// enumerate_combinations and enumerate_in_parts; what they record beside the
// rows is asked by rule_wants (evaluation.h).
#ifndef RELCALC_ENUMERATION_H_
#define RELCALC_ENUMERATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "evaluation.h"
#include "index_cache.h"
#include "offset_list.h"
#include "row_store.h"
#include "rule_plan.h"
#include "table.h"

namespace relcalc {

// What an enumeration found. Invariant: `sources` holds rows.size() *
// plan.atoms.size() row numbers when sources were asked for, else none;
// `empty_sets` holds one count per condition when they were asked for, else
// none.
struct combinations_found {
  row_store rows;                       // the accepted head rows, in enumeration order
  offset_list sources;                  // row i's atom a at i * atoms + a
  std::vector<std::size_t> empty_sets;  // per condition: the appended rows it set so
  std::uint64_t combinations = 0;       // the combinations that got past every atom
};

// Fills `found` with every head row that `plan` accepts over the rows its
// atoms' tables held when it was planned, in enumeration order: the first
// atom is the outermost loop and each table's rows are visited in stored
// order. Only rows that can agree with the values bound so far are visited,
// found through `indexes`; the rows skipped would all fail a test. As `wants`
// asks, it records for each appended row the row number of each atom's row
// that it was made from, and for each condition the appended rows in which
// it set a head column that an atom binds, because that atom's value was
// empty. Where nothing is asked beside the rows, a large enumeration runs on
// up to `threads` threads, with the same rows in the same order.
// REQUIRES: `found` is empty; threads >= 1.
void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            rule_wants wants, combinations_found& found, unsigned threads = 1);

// Fills `found` with the rows and combinations that enumerate_combinations
// finds with nothing asked beside the rows, the first atom's rows cut into
// `parts` parts enumerated on up to `threads` threads, the calling one among
// them: the same rows in the same order. The program takes this way for
// large rules only. REQUIRES: `found` is empty; plan has an atom, the first
// without constants; 1 <= parts <= the first atom's rows; threads >= 1.
void enumerate_in_parts(const table_store& store, const rule_plan& plan, index_cache& indexes,
                        std::size_t parts, unsigned threads, combinations_found& found);

}  // namespace relcalc

#endif  // RELCALC_ENUMERATION_H_
