// The order in which a derived table's rows are written: the exchange
// ordering whose test is reccmp. This file's external interface is reccmp,
// and exchange_order.
#ifndef RELCALC_ORDERING_H_
#define RELCALC_ORDERING_H_

#include <cstddef>
#include <vector>

#include "ordering_stats.h"
#include "search_kernel.h"
#include "table.h"

namespace relcalc {

// True when row `a` is less than or equal to row `b` in every column: a
// column compares as text where a's value begins with a quote, else as a
// number.
bool reccmp(const row_view& a, const row_view& b);

// The order in which the exchange ordering leaves `rows`: position p of the
// result holds the number of the row that ends at p. Throws std::bad_alloc for
// more rows than 32-bit row numbers can count. Searches, where the exchanges
// are simulated, go through `kernel`, and run on `threads` threads, the
// calling one among them; every kernel and thread count give the same order.
// When `stats` is given, it receives what the ordering did.
// REQUIRES: every row has the same number of values, as a derived table's do;
// threads >= 1.
std::vector<std::size_t> exchange_order(const row_store& rows,
                                        const search_kernel& kernel = default_search_kernel(),
                                        unsigned threads = 1, ordering_stats* stats = nullptr);

// The threads worth using to order `rows` rows when up to `threads` may be:
// a thread costs more than it saves on a small table.
unsigned ordering_threads(std::size_t rows, unsigned threads);

}  // namespace relcalc

#endif  // RELCALC_ORDERING_H_
