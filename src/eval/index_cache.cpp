// The column indexes kept per table and column, built on first use and
// brought up to date with the rows appended since. This file's external
// interface is just index_cache (index_cache.h).
#include "index_cache.h"

#include <cassert>

namespace relcalc {

const column_index& index_cache::get(const table_store& store, std::size_t table,
                                     std::size_t column) {
  assert(table < store.size());
  auto found = indexes_.try_emplace({table, column}, column).first;
  found->second.update(store[table].rows);
  return found->second;
}

void index_cache::forget(std::size_t table) {
  auto first = indexes_.lower_bound({table, 0});
  auto last = indexes_.lower_bound({table + 1, 0});
  indexes_.erase(first, last);
}

}  // namespace relcalc
