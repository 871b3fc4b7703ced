// What relcalc does once its command line is read: check the input, explain
// rows of it, or evaluate it and write the output. This file's external interface is
// run_relcalc.
#ifndef RELCALC_RELCALC_RUN_H_
#define RELCALC_RELCALC_RUN_H_

#include "program_messages.h"
#include "relcalc_command.h"
#include "standard_streams.h"

namespace relcalc {

// Does what `cmd` asks, printing failures through `messages`; `closed` tells
// which standard streams were closed at start-up. Returns the exit status.
// REQUIRES: cmd.outcome.kind == command_kind::run.
int run_relcalc(const relcalc_command& cmd, const program_messages& messages,
                const standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_RELCALC_RUN_H_
