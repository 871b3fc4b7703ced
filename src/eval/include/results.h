// The result phase: every derived table ordered and written after the echo.
// This file's external interface is order_result, write_result and
// write_results.
#ifndef RELCALC_RESULTS_H_
#define RELCALC_RESULTS_H_

#include <cassert>
#include <cstddef>
#include <vector>

#include "ordering_stats.h"
#include "output_buffer.h"
#include "run_watch.h"
#include "table.h"

namespace relcalc {

// The order in which the derived table `t` is written, found on up to
// `threads` threads; with `count`, `how` receives what the ordering did,
// some of which costs time to count. REQUIRES: threads >= 1.
std::vector<std::size_t> order_result(table& t, unsigned threads, bool count, ordering_stats& how);

// Writes the derived table `t` to `out` in `order`, then gives back its rows.
void write_result(table& t, const std::vector<std::size_t>& order, output_buffer& out);

// Orders and writes every derived table of `store`, in store order, and gives
// back each one's rows once it is written, telling `watch` of each. Large
// tables are ordered on up to `threads` threads. REQUIRES: threads >= 1.
template <typename Watch>
void write_results(table_store& store, output_buffer& out, unsigned threads, Watch& watch) {
  assert(threads >= 1);
  for (std::size_t at = 0; at < store.size(); ++at) {
    table& t = store[at];
    if (t.is_base) continue;
    watch.table_begins(at, t);
    ordering_stats how;
    const std::vector<std::size_t> order = order_result(t, threads, Watch::kOrderings, how);
    watch.table_ordered(at, how);
    write_result(t, order, out);
    watch.table_written(at);
  }
}

// Orders and writes every derived table of `store`, watched by nobody.
inline void write_results(table_store& store, output_buffer& out, unsigned threads = 1) {
  run_watch nobody;
  write_results(store, out, threads, nobody);
}

}  // namespace relcalc

#endif  // RELCALC_RESULTS_H_
