// What --stats prints: a run's costs as a table for a person, and as one JSON
// object for scripts. This file's external interface is stats_table and
// stats_json.
#ifndef RELCALC_STATS_REPORT_H_
#define RELCALC_STATS_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "run_stats.h"

namespace relcalc {

// The costs of a run over the input named `input_name` as text: one line per
// rule (INPUT:LINE, its head, the rows each atom's table held, the
// combinations tried, the rows appended, its seconds), one per derived table
// (its rows and columns, how it was ordered, the passes, exchanges and
// threads, its seconds), then the phases' seconds and `peak_bytes`.
std::string stats_table(const run_stats& stats, std::string_view input_name,
                        std::uint64_t peak_bytes);

// The same as one JSON object, with a line feed after it.
std::string stats_json(const run_stats& stats, std::string_view input_name,
                       std::uint64_t peak_bytes);

}  // namespace relcalc

#endif  // RELCALC_STATS_REPORT_H_
