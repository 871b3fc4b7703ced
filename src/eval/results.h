// The result phase: every derived table ordered and written after the echo.
// This file's external interface is just write_results.
#ifndef RELCALC_RESULTS_H_
#define RELCALC_RESULTS_H_

#include <vector>

#include "output_buffer.h"
#include "run_stats.h"
#include "table.h"

namespace relcalc {

// Orders and writes every derived table of `store`, in store order, and gives
// back each one's rows once it is written. Large tables are ordered on up to
// `threads` threads. When `stats` is given, it receives what each table's
// ordering and writing cost, in store order. REQUIRES: threads >= 1.
void write_results(table_store& store, output_buffer& out, unsigned threads = 1,
                   std::vector<table_stats>* stats = nullptr);

}  // namespace relcalc

#endif  // RELCALC_RESULTS_H_
