// relcalc-export's command line: its options and operand read into a
// command and checked there, and the texts of --help and --version. This
// file's external interface is export_command and parse_export_command.
#ifndef RELCALC_EXPORT_COMMAND_H_
#define RELCALC_EXPORT_COMMAND_H_

#include <cstdint>
#include <string>

#include "command_outcome.h"
#include "export_request.h"

namespace relcalc {

// What relcalc-export's command line asks for. Invariant: when outcome.kind
// is command_kind::run, selection.names holds each name once and is empty
// unless selection.which is named; style.crlf only with CSV or TSV; force
// only with an output_dir.
struct export_command {
  command_outcome outcome;
  table_selection selection;
  export_style style;
  std::string output_dir;                // "" for standard output
  bool force = false;                    // replace existing files in output_dir
  std::string path = "-";                // the FILE operand
  std::uint64_t max_spool = UINT64_MAX;  // --max-spool, or UINT64_MAX for the default
};

// Reads and checks relcalc-export's command line `argv[1]` to
// `argv[argc - 1]`.
export_command parse_export_command(int argc, const char* const* argv);

}  // namespace relcalc

#endif  // RELCALC_EXPORT_COMMAND_H_
