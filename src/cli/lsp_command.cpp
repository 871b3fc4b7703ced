// Reading relcalc-lsp's command line. This file's external interface is
// parse_lsp_command (lsp_command.h).
#include "lsp_command.h"

#include <string>
#include <utility>

#include "guide_path.h"
#include "option_parser.h"
#include "program_messages.h"

namespace relcalc {

namespace {

// The options, in the order of option_id and of --help.
enum option_id { kStdio, kHelp, kVersion };
// The parser returns an option's index in this table and the switch below compares it with
// option_id, so an entry added or moved here needs the same change in the enum; otherwise
// --version could print the help.
constexpr option_spec kOptions[] = {
    {"stdio", '\0', argument_kind::none, nullptr,
     "speak over standard input and output (the only way;\neditors' clients pass it)"},
    {"help", 'h', argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', argument_kind::none, nullptr, "output version information and exit"},
};

// The option list is generated from kOptions, the table the parser reads, so the help and the
// accepted options stay in step.
std::string help_text() {
  return "Usage: relcalc-lsp [--stdio]\n"
         "Serve one editor over standard input and output as a language server for\n"
         "relcalc inputs: the findings of relcalc --check as the text changes, hover,\n"
         "go to definition, references, outline, completion, rename, highlighting,\n"
         "quick fixes, and the results of the last run on each save.\n"
         "\n"
         "Options:\n" +
         option_help(kOptions) +
         "\n"
         "Exit status:\n"
         " 0  if the client asked to shut down, then to exit,\n"
         " 1  if it exited without shutting down, or the input ended,\n"
         " 2  if the command line is wrong.\n"
         "\n"
         "Full documentation: the manual page relcalc-lsp(1), and the section\n"
         "\"In your editor\" of the guide to the rule language:\n  " +
         guide_path() + "\n";
}

// Ends `cmd` with the outcome `kind` and its `text`; returns `cmd`.
lsp_command& decided(lsp_command& cmd, command_kind kind, std::string text) {
  cmd.outcome = {kind, std::move(text)};
  // The reference is to the caller's local; parse_lsp_command returns by value, so it is copied
  // before that local ends.
  return cmd;
}

}  // namespace

// The first option that decides the outcome ends the reading: "--help --bogus" prints the help,
// while "--bogus --help" is a usage error.
lsp_command parse_lsp_command(int argc, const char* const* argv) {
  lsp_command cmd;
  option_parser options(kOptions, argc, argv);
  for (int id; (id = options.next()) != option_parser::kEnd;) {
    switch (id) {
      case kStdio:
        break;
      case kHelp:
        return decided(cmd, command_kind::print, help_text());
      case kVersion:
        return decided(cmd, command_kind::print, version_text("relcalc-lsp"));
      // kError (-2) lands here, since the three table indices have their own cases and kEnd ends
      // the loop.
      default:
        return decided(cmd, command_kind::usage_error, options.error());
    }
  }
  // Operands are complete only after kEnd, so "x --help" still prints the help; for "a b" only 'a'
  // is named.
  if (!options.operands().empty())
    return decided(cmd, command_kind::usage_error, "extra operand '" + options.operands()[0] + "'");
  return cmd;
}

}  // namespace relcalc
