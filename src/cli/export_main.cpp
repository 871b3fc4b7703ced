// relcalc-export: writes tables of a relcalc output (or input) as CSV, TSV,
// JSON or JSON lines. This file's external interface is just main:
// relcalc-export's command line.
#include <cerrno>
#include <cstring>

#include "command_outcome.h"
#include "export_command.h"
#include "export_run.h"
#include "program_messages.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  const relcalc::program_messages messages("relcalc-export");
  relcalc::standard_streams closed;
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  const relcalc::export_command cmd = relcalc::parse_export_command(argc, argv);
  if (cmd.outcome.kind != relcalc::command_kind::run)
    return relcalc::answer_command_line(cmd.outcome, messages, closed);
  return relcalc::run_export(cmd, messages, closed);
}
