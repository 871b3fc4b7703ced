// relcalc: evaluates the rules of an input file over its tables and writes
// the echo of the input followed by the derived tables. This file's external
// interface is just main, which reads the command line and dispatches.
#include <cerrno>
#include <cstring>

#include "command_outcome.h"
#include "program_messages.h"
#include "relcalc_command.h"
#include "relcalc_run.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  const relcalc::program_messages messages("relcalc");
  relcalc::standard_streams closed;
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  const relcalc::relcalc_command cmd = relcalc::parse_relcalc_command(argc, argv);
  if (cmd.outcome.kind != relcalc::command_kind::run)
    return relcalc::answer_command_line(cmd.outcome, messages, closed);
  return relcalc::run_relcalc(cmd, messages, closed);
}
