// What the exchange ordering of one table did, as --stats shows it. This
// file's external interface is ordering_method and ordering_stats.
#ifndef RELCALC_ORDERING_STATS_H_
#define RELCALC_ORDERING_STATS_H_

#include <cstddef>
#include <cstdint>

namespace relcalc {

// How a table's order was found.
enum class ordering_method {
  kept,                // fewer than two rows
  in_order,            // the keys never decrease: runs of equal keys reversed
  chain_sort,          // the rows form a chain: sorted, no pass run
  simulated,           // every pass's exchanges simulated
  chain_after_passes,  // the first passes simulated, the rest a chain sorted
};

// What one ordering did. Invariant: passes is 0 unless the method is
// simulated or chain_after_passes; exchanges counts the exchanges of the
// exchange ordering that moved a row, as those of identical rows change
// nothing and are not made: those the passes made and, for rows sorted as a
// chain or already in order, those the sort or the reversed runs stand for,
// counted (chain_exchanges in chain_sort.h).
struct ordering_stats {
  ordering_method method = ordering_method::kept;
  std::size_t passes = 0;
  std::uint64_t exchanges = 0;
  unsigned threads = 1;  // the threads the passes ran on
};

}  // namespace relcalc

#endif  // RELCALC_ORDERING_STATS_H_
