// The exchange ordering of a table's rows, simulated exactly on integer
// comparison keys, with filters that let the search for the next row that is
// less than or equal to the current one skip whole stretches of positions.
// This file's external interface is exchange_keys and simulate_exchanges.
#ifndef RELCALC_EXCHANGE_SIMULATION_H_
#define RELCALC_EXCHANGE_SIMULATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ordering_stats.h"
#include "search_kernel.h"

namespace relcalc {

// The comparison keys of n rows in `dims` dimensions. Invariant: row a is less
// than or equal to row b exactly when value(a, k) <= bound(b, k) in every
// dimension k, value(r, k) <= bound(r, k) for every row, and two rows have the
// same identity, a number below n, exactly when they hold the same bytes.
struct exchange_keys {
  std::size_t dims = 0;
  std::vector<std::int32_t> value;      // row r, dimension k at r * dims + k
  std::vector<std::int32_t> bound;      // same layout as value
  std::vector<std::uint32_t> identity;  // one per row

  // The number of rows.
  std::size_t rows() const { return identity.size(); }
};

// The order in which the exchange ordering leaves the rows: for i from the
// first position to the last and every j after it, the rows at i and j are
// exchanged when row j is less than or equal to row i. Exchanges of identical
// rows are skipped, as they change nothing, and identical rows may end in
// another order among themselves than the exchanges leave them: each
// position holds a row of the same bytes either way. Every search goes through
// `kernel`, and the passes run on up to `threads` threads, the calling one
// among them; every kernel and every thread count give the same order. When
// `stats` is given, it receives the method, the passes, the exchanges and
// the threads. The keys are taken, and freed once the simulation holds them
// in its own layout. REQUIRES: threads >= 1, and keys hold their invariant.
std::vector<std::size_t> simulate_exchanges(exchange_keys keys,
                                            const search_kernel& kernel = default_search_kernel(),
                                            unsigned threads = 1, ordering_stats* stats = nullptr);

}  // namespace relcalc

#endif  // RELCALC_EXCHANGE_SIMULATION_H_
