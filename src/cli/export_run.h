// What relcalc-export does once its command line is read: take the chosen
// tables out of the input, to standard output or a file per table. This
// file's external interface is run_export.
#ifndef RELCALC_EXPORT_RUN_H_
#define RELCALC_EXPORT_RUN_H_

#include "export_command.h"
#include "program_messages.h"
#include "standard_streams.h"

namespace relcalc {

// Does what `cmd` asks, printing failures through `messages`; `closed` tells
// which standard streams were closed at start-up. Returns the exit status.
// REQUIRES: cmd.outcome.kind == command_kind::run.
int run_export(const export_command& cmd, const program_messages& messages,
               const standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_EXPORT_RUN_H_
