// The column indexes of a run's stored tables, shared by every rule. This
// file's external interface is just index_cache.
#ifndef RELCALC_INDEX_CACHE_H_
#define RELCALC_INDEX_CACHE_H_

#include <cstddef>
#include <map>
#include <utility>

#include "column_index.h"
#include "table.h"

namespace relcalc {

// Column indexes of stored tables, each built on first use and extended as
// its table grows. Invariant: an index handed out covers every row its table
// holds at that moment.
class index_cache {
 public:
  // The index over column `column` of the table at `table` in `store`.
  // REQUIRES: table < store.size().
  const column_index& get(const table_store& store, std::size_t table, std::size_t column);
  // Drops the indexes over the table at `table`, whose rows nothing reads again.
  void forget(std::size_t table);

 private:
  std::map<std::pair<std::size_t, std::size_t>, column_index> indexes_;
};

}  // namespace relcalc

#endif  // RELCALC_INDEX_CACHE_H_
