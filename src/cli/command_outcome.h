// What reading a command line decides before a program does its work: to do
// it, to print a text such as --help's and end, or to end with a usage error.
// Every program's command carries one. This file's external interface is
// command_kind, command_outcome and answer_command_line.
#ifndef RELCALC_COMMAND_OUTCOME_H_
#define RELCALC_COMMAND_OUTCOME_H_

#include <string>

#include "program_messages.h"
#include "standard_streams.h"

namespace relcalc {

// What a command line asks for.
enum class command_kind {
  run,          // the program's work, as the rest of its command says
  print,        // only `text` on standard output (--help, --version)
  usage_error,  // nothing: `text` says what is wrong with the command line
};

// The decision of one command line. Invariant: `text` is empty exactly when
// `kind` is command_kind::run.
struct command_outcome {
  command_kind kind = command_kind::run;
  std::string text;
};

// Ends a program whose command line asked for no run: prints `outcome.text`
// on standard output, or as a usage error with the Try line; returns the exit
// status (0, or 1 when standard output could not take the text, 2 for a usage
// error). REQUIRES: outcome.kind != command_kind::run.
int answer_command_line(const command_outcome& outcome, const program_messages& messages,
                        const standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_COMMAND_OUTCOME_H_
