// Ordering and writing the derived tables. This file's external interface is
// just write_results (results.h).
#include "results.h"

#include <cassert>

#include "ordering.h"
#include "run_progress.h"
#include "table_text.h"

namespace relcalc {

void write_results(table_store& store, output_buffer& out, unsigned threads) {
  assert(threads >= 1);
  for (table& t : store) {
    if (t.is_base) continue;
    t.rows.shrink_to_fit();
    current_progress().begin_table(t.name, t.rows.size());
    const unsigned used = ordering_threads(t.rows.size(), threads);
    write_table(t, exchange_order(t.rows, default_search_kernel(), used), out);
    t.rows.release();
  }
}

}  // namespace relcalc
