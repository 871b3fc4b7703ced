// Ordering and writing one derived table. This file's external interface is
// order_result and write_result (results.h).
#include "results.h"

#include "ordering.h"
#include "run_progress.h"
#include "table_text.h"

namespace relcalc {

std::vector<std::size_t> order_result(table& t, unsigned threads, bool count, ordering_stats& how) {
  assert(threads >= 1);
  t.rows.shrink_to_fit();
  current_progress().begin_table(t.name, t.rows.size());
  return exchange_order(t.rows, default_search_kernel(), ordering_threads(t.rows.size(), threads),
                        count ? &how : nullptr);
}

void write_result(table& t, const std::vector<std::size_t>& order, output_buffer& out) {
  write_table(t, order, out);
  t.rows.release();
}

}  // namespace relcalc
