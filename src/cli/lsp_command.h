// relcalc-lsp's command line: it serves one client over standard input and
// output, and takes only the options that say so or ask for help. This
// file's external interface is lsp_command and parse_lsp_command.
#ifndef RELCALC_LSP_COMMAND_H_
#define RELCALC_LSP_COMMAND_H_

#include "command_outcome.h"

namespace relcalc {

// What relcalc-lsp's command line asks for.
struct lsp_command {
  command_outcome outcome;
};

// Reads and checks relcalc-lsp's command line `argv[1]` to `argv[argc - 1]`.
lsp_command parse_lsp_command(int argc, const char* const* argv);

}  // namespace relcalc

#endif  // RELCALC_LSP_COMMAND_H_
