// A deliberately plain, step-by-step model of the whole relcalc program, used
// only by tests, fuzz targets and benchmarks as an oracle: it favours obvious
// correctness over speed. This file's external interface is run, reccmp and
// order_rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace literal_model {

// One row: its values, quoted ones with their quotes.
using row = std::vector<std::string>;

// Runs the whole program on an input file's bytes and returns the output file's bytes.
std::string run(std::string_view input);

// True when row a is less than or equal to row b in every column, each column
// compared as bytes where a's value is quoted, else as numbers read as atoi
// does; a value that b lacks reads as empty.
bool reccmp(const row& a, const row& b);

// Orders rows by the literal exchanges: for each position i and every j after
// it, the rows at i and j are exchanged when reccmp(row at j, row at i).
// Returns the exchanges of rows with other bytes, those that moved a row,
// which is what the program's ordering figures count.
std::uint64_t order_rows(std::vector<row>& rows);

}  // namespace literal_model
