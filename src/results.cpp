#include "results.h"

#include <numeric>
#include <utility>

namespace relcalc {

bool reccmp(const row_view& a, const row_view& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::string_view x = a[i];
    std::string_view y = b.value_or_empty(i);
    if (!x.empty() && x[0] == '\'') {
      if (x > y) return false;
    } else if (read_number(x) > read_number(y)) {
      return false;
    }
  }
  return true;
}

std::vector<std::size_t> exchange_order(const row_store& rows) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (reccmp(rows[order[j]], rows[order[i]])) std::swap(order[i], order[j]);
  return order;
}

void order_rows(table& t) { t.rows.permute(exchange_order(t.rows)); }

void write_results(table_store& store, output_buffer& out) {
  for (table& t : store) {
    if (t.is_base) continue;
    order_rows(t);
    write_table(t, out);
  }
}

}  // namespace relcalc
