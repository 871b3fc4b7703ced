// Results: ordering each derived table's rows and writing the derived tables
// after the echo.
#ifndef RELCALC_RESULTS_H_
#define RELCALC_RESULTS_H_

#include <cstddef>
#include <vector>

#include "stream.h"
#include "table.h"

namespace relcalc {

// True when row `a` is less than or equal to row `b` in every column: a
// column compares as text where a's value begins with a quote, else as a
// number.
bool reccmp(const row_view& a, const row_view& b);

// The order in which the exchange ordering leaves `rows`: position p of the
// result holds the number of the row that ends at p.
std::vector<std::size_t> exchange_order(const row_store& rows);

// Puts a table's rows in the exchange ordering's order.
void order_rows(table& t);

// Orders and writes every derived table of `store`, in store order.
void write_results(table_store& store, output_buffer& out);

}  // namespace relcalc

#endif  // RELCALC_RESULTS_H_
