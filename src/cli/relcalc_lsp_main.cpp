// relcalc-lsp: the language server of relcalc inputs, for one editor over
// standard input and output. This file's external interface is just main:
// relcalc-lsp's command line.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "command_outcome.h"
#include "lsp_command.h"
#include "lsp_session.h"
#include "program_messages.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  const relcalc::program_messages messages("relcalc-lsp");
  relcalc::standard_streams closed;
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  const relcalc::lsp_command cmd = relcalc::parse_lsp_command(argc, argv);
  if (cmd.outcome.kind != relcalc::command_kind::run)
    return relcalc::answer_command_line(cmd.outcome, messages, closed);
  // A client that goes away ends the session through a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  return relcalc::serve_client(STDIN_FILENO, STDOUT_FILENO);
}
