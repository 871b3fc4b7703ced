// relcalc-import's command line: its options and operand read into a command
// and checked there, the choice of the columns that --text and --number
// name, and the texts of --help and --version. This file's external
// interface is import_command, parse_import_command and
// choose_forced_columns.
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
// request.choose_kinds checks the columns of --text and --number against
// the input's first record.
struct import_command {
  command_outcome outcome;
  csv_format format;
  import_request request;
  std::string path = "-";                // the FILE operand
  std::uint64_t max_spool = UINT64_MAX;  // --max-spool, or UINT64_MAX for the default
};

// Reads and checks relcalc-import's command line `argv[1]` to
// `argv[argc - 1]`.
import_command parse_import_command(int argc, const char* const* argv);

// The kind_chooser of the lists of --text and --number: marks each column
// that an item names, a position from 1 or a name as the header line writes
// it or as the input's first record has it, and returns "", or what is
// wrong: an item naming no column, or a column in both lists.
std::string choose_forced_columns(const std::vector<std::string>& text_columns,
                                  const std::vector<std::string>& number_columns,
                                  const table& header, const std::vector<std::string>& fields,
                                  std::vector<forced_kind>& kinds);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_COMMAND_H_
