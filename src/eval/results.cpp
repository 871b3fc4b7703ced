// Ordering and writing the derived tables. This file's external interface is
// just write_results (results.h).
#include "results.h"

#include <cassert>
#include <chrono>

#include "ordering.h"
#include "run_progress.h"
#include "table_text.h"

namespace relcalc {

namespace {

// The seconds from `from` to `to`.
double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
  // The double representation keeps the fraction, so a span of 1500 ms gives 1.5.
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void write_results(table_store& store, output_buffer& out, unsigned threads,
                   std::vector<table_stats>* stats) {
  assert(threads >= 1);
  using clock = std::chrono::steady_clock;
  for (std::size_t at = 0; at < store.size(); ++at) {
    table& t = store[at];
    // Skipped tables add no entry to `stats`, so an entry's position can differ from its table's
    // index: a base table followed by two derived ones gives entries 0 and 1 with `table` 1 and 2.
    if (t.is_base) continue;
    t.rows.shrink_to_fit();
    current_progress().begin_table(t.name, t.rows.size());
    const unsigned used = ordering_threads(t.rows.size(), threads);
    if (stats == nullptr) {
      write_table(t, exchange_order(t.rows, default_search_kernel(), used), out);
    } else {
      table_stats s{at, t.rows.size(), t.columns.size(), {}, 0, 0};
      const clock::time_point start = clock::now();
      // Ordering is a statement of its own here so that the clock can be read between it and the
      // writing.
      const std::vector<std::size_t> order =
          exchange_order(t.rows, default_search_kernel(), used, &s.ordering);
      const clock::time_point ordered = clock::now();
      write_table(t, order, out);
      s.ordering_seconds = seconds_between(start, ordered);
      // Covers the write into `out` only; run() adds its final flush to the phase total.
      s.writing_seconds = seconds_between(ordered, clock::now());
      stats->push_back(s);
    }
    // Must follow write_table, which still reads the rows through `order`; releasing here frees
    // them before the next table is ordered.
    t.rows.release();
  }
}

}  // namespace relcalc
