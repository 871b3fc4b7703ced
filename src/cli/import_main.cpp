// relcalc-import: converts a CSV or TSV file into one relcalc table block on
// standard output, and reports on standard error every change that the
// table text form forces on the data. This file's external interface is just
// main, which reads the command line and dispatches.
#include <cerrno>
#include <cstring>

#include "command_outcome.h"
#include "import_command.h"
#include "import_run.h"
#include "program_messages.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  const relcalc::program_messages messages("relcalc-import");
  relcalc::standard_streams closed;
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  const relcalc::import_command cmd = relcalc::parse_import_command(argc, argv);
  if (cmd.outcome.kind != relcalc::command_kind::run)
    return relcalc::answer_command_line(cmd.outcome, messages, closed);
  return relcalc::run_import(cmd, messages, closed);
}
