// Answering a command line that asks for no run. This file's external
// interface is answer_command_line (command_outcome.h).
#include "command_outcome.h"

#include <cassert>
#include <cstdio>

namespace relcalc {

int answer_command_line(const command_outcome& outcome, const program_messages& messages,
                        const standard_streams& closed) {
  assert(outcome.kind != command_kind::run);
  if (outcome.kind == command_kind::usage_error) return messages.usage_error(outcome.text);
  std::fputs(outcome.text.c_str(), stdout);
  return messages.printed(closed);
}

}  // namespace relcalc
