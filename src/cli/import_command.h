// relcalc-import's command line: its options and operand read into a command
// and checked there, the choice of the columns that --text, --number and
// --decimals name, and the texts of --help and --version. This file's
// external interface is import_command, parse_import_command,
// decimal_column and choose_forced_columns.
#ifndef RELCALC_IMPORT_COMMAND_H_
#define RELCALC_IMPORT_COMMAND_H_

#include <cstdint>
#include <string>
#include <vector>

#include "command_outcome.h"
#include "csv_reader.h"
#include "import_table.h"
#include "table.h"

namespace relcalc {

// What relcalc-import's command line asks for. Invariant: when outcome.kind
// is command_kind::run, request.name is a table name and
// request.choose_kinds checks the columns of --text, --number and
// --decimals against the input's first record.
struct import_command {
  command_outcome outcome;
  csv_format format;
  bool guess_separator = true;  // neither --tsv nor --delimiter chose format.delimiter
  import_request request;
  std::string path = "-";                // the FILE operand
  std::uint64_t max_spool = UINT64_MAX;  // --max-spool, or UINT64_MAX for the default
};

// A column that --decimals names, and its digits after the point.
struct decimal_column {
  std::string column;
  int digits = 0;
};

// Reads and checks relcalc-import's command line `argv[1]` to
// `argv[argc - 1]`.
import_command parse_import_command(int argc, const char* const* argv);

// The kind_chooser of the lists of --text, --number and --decimals: marks
// each column that an item names, a position from 1 or a name as the header
// line writes it or as the input's first record has it, and returns "", or
// what is wrong: an item naming no column, or a column in two lists (or
// twice in --decimals with other digits).
std::string choose_forced_columns(const std::vector<std::string>& text_columns,
                                  const std::vector<std::string>& number_columns,
                                  const std::vector<decimal_column>& decimal_columns,
                                  const table& header, const std::vector<std::string>& fields,
                                  std::vector<forced_column>& kinds);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_COMMAND_H_
