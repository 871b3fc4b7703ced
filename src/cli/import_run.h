// What relcalc-import does once its command line is read: convert the input
// into a table block on standard output and report the changes. This file's
// external interface is run_import.
#ifndef RELCALC_IMPORT_RUN_H_
#define RELCALC_IMPORT_RUN_H_

#include "import_command.h"
#include "program_messages.h"
#include "standard_streams.h"

namespace relcalc {

// Does what `cmd` asks, printing failures through `messages`; `closed` tells
// which standard streams were closed at start-up. Returns the exit status.
// REQUIRES: cmd.outcome.kind == command_kind::run.
int run_import(const import_command& cmd, const program_messages& messages,
               const standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_RUN_H_
