// relcalc: evaluates the rules of an input file over its tables and writes
// the echo of the input followed by the derived tables. This file's external
// interface is just main: relcalc's command line.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpu_count.h"
#include "diagnostics.h"
#include "evaluation_checks.h"
#include "files.h"
#include "input_checks.h"
#include "line_reader.h"
#include "option_parser.h"
#include "output_buffer.h"
#include "output_file.h"
#include "program_messages.h"
#include "progress_reporter.h"
#include "run.h"
#include "standard_streams.h"

namespace {

// The options, in the order of option_id and of --help.
enum option_id { kCheck, kWarn, kParallel, kProgress, kNoProgress, kHelp, kVersion };
constexpr relcalc::option_spec kOptions[] = {
    {"check", '\0', relcalc::argument_kind::none, nullptr,
     "only check INPUT: print what in its rules, headers and\n"
     "rows does not do what it looks like, and write no OUTPUT"},
    {"warn", '\0', relcalc::argument_kind::none, nullptr,
     "run as usual, and print the findings of --check and\n"
     "those that only the evaluation shows"},
    {"parallel", '\0', relcalc::argument_kind::required, "N",
     "order large tables on N threads (default: the processors\nrelcalc may use, at most 16)"},
    {"progress", '\0', relcalc::argument_kind::none, nullptr,
     "show the progress of a run that lasts over a second on\n"
     "standard error even when it is not a terminal"},
    {"no-progress", '\0', relcalc::argument_kind::none, nullptr,
     "never show the progress line (shown by default when\n"
     "standard error is a terminal)"},
    {"help", 'h', relcalc::argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', relcalc::argument_kind::none, nullptr, "output version information and exit"},
};

// The operands of a run, and of --check, as the message about a missing one
// names them.
constexpr const char* kRunOperands[] = {"input", "output"};
constexpr const char* kCheckOperands[] = {"input"};

void usage() {
  std::fputs(
      "Usage: relcalc [OPTION]... INPUT OUTPUT\n"
      "  or:  relcalc --check INPUT\n"
      "Evaluate the rules in INPUT over the tables in INPUT, and write to OUTPUT\n"
      "the echo of INPUT followed by every table that the rules derive.\n"
      "\n"
      "With INPUT -, read standard input; with OUTPUT -, write standard output.\n"
      "An existing OUTPUT is replaced only when the run succeeds.\n"
      "\n"
      "Options:\n",
      stdout);
  std::fputs(relcalc::option_help(kOptions).c_str(), stdout);
  std::fputs(
      "\n"
      "Findings are printed on standard error as INPUT:LINE:COLUMN: warning: ...\n"
      "\n"
      "Exit status:\n"
      " 0  if OK,\n"
      " 1  if a file cannot be read or written, or --check found something,\n"
      " 2  if the command line is wrong.\n"
      "\n"
      "Full documentation: the manual page relcalc(1), and the guide to the rule\n"
      "language, docs/language.md (installed in share/doc/relcalc).\n",
      stdout);
}

void version() {
  std::printf(
      "relcalc %s\n"
      "Copyright (C) 2026 the relcalc developers.\n"
      "License MIT: <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n"
      "\n"
      "Written by the relcalc developers.\n",
      RELCALC_VERSION);
}

// The standard streams that were closed when relcalc started.
relcalc::standard_streams closed;

// What relcalc prints when something is wrong.
const relcalc::program_messages messages("relcalc");

// The threads of --parallel: at most this many, however many are asked for.
constexpr unsigned kMaxThreads = 256;
// The threads by default: the usable processors, at most this many.
constexpr unsigned kMaxDefaultThreads = 16;

// Reads the N of --parallel=N: a positive decimal number; false otherwise.
bool read_threads(const std::string& text, unsigned& threads) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::size_t digits = text.find_first_not_of('0');
  if (digits == std::string::npos) return false;
  // More than nine digits are over the maximum anyway.
  if (text.size() - digits > 9)
    threads = kMaxThreads;
  else
    threads = static_cast<unsigned>(std::min<unsigned long>(std::stoul(text), kMaxThreads));
  return true;
}

// Prints the findings in `found` about the input named `input_name`.
void print_findings(relcalc::diagnostics& found, const std::string& input_name) {
  found.write(input_name, stderr);
}

// Checks the input at `input_path` without evaluating it and prints the
// findings; exit status 1 when there is any.
int check_file(const std::string& input_path) {
  const std::string input_name = relcalc::shown_input(input_path);
  if (input_path == "-" && closed.input_closed)
    return messages.fail(input_name, std::strerror(EBADF));
  int in_fd = relcalc::open_input(input_path);
  if (in_fd < 0) return messages.fail(input_name, std::strerror(errno));
  relcalc::line_reader in(in_fd);
  relcalc::diagnostics found;
  try {
    relcalc::input_checker checker(found);
    for (std::string_view line; in.next(line);) checker.add_line(line);
    if (in.error() != 0) return messages.fail(input_name, std::strerror(in.error()));
    checker.finish();
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  print_findings(found, input_name);
  return found.empty() ? 0 : 1;
}

// Runs the rules of `input_path` and writes the result to `output_path`,
// ordering large tables on `threads` threads and showing its progress as
// `progress` says; with `warn`, prints the findings about the input as well.
int run_files(const std::string& input_path, const std::string& output_path, bool warn,
              unsigned threads, relcalc::progress_reporter::mode progress) {
  const std::string input_name = relcalc::shown_input(input_path);
  const std::string output_name = relcalc::shown_output(output_path);
  // A closed standard stream is on /dev/null now; reading or writing that
  // would pass for an empty input or a written output.
  if (input_path == "-" && closed.input_closed)
    return messages.fail(input_name, std::strerror(EBADF));
  if (output_path == "-" && closed.output_closed)
    return messages.fail(output_name, std::strerror(EBADF));

  int in_fd = relcalc::open_input(input_path);
  if (in_fd < 0) return messages.fail(input_name, std::strerror(errno));
  if (relcalc::is_same_file(in_fd, output_path))
    return messages.fail(output_name, "is the same file as the input");

  relcalc::output_file output;
  if (!output.open(output_path)) return messages.fail(output_name, std::strerror(errno));

  relcalc::line_reader in(in_fd);
  relcalc::output_buffer out(output.fd());
  relcalc::diagnostics found;
  relcalc::input_checker checker(found);
  std::vector<relcalc::rule_report> reports;
  try {
    if (warn) in.watch([&checker](std::string_view line) { checker.add_line(line); });
    relcalc::progress_reporter reporter(progress, STDERR_FILENO);
    relcalc::run(in, out, warn ? &reports : nullptr, threads);
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  if (in.error() != 0) return messages.fail(input_name, std::strerror(in.error()));
  if (out.error() != 0) return messages.fail(output_name, std::strerror(out.error()));
  if (!output.commit()) {
    std::string reason = std::strerror(errno);
    if (!output.kept_path().empty())
      reason += "; " + output_name + " may be incomplete, the complete output is in " +
                output.kept_path();
    return messages.fail(output_name, reason.c_str());
  }
  if (!warn) return 0;
  try {
    checker.finish();
    relcalc::check_evaluation(checker.rules(), reports, found);
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  print_findings(found, input_name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  relcalc::option_parser options(kOptions, argc, argv);
  // The operands that the run's mode takes; an option that changes the mode
  // sets them too.
  std::span<const char* const> wanted = kRunOperands;
  bool check = false;
  bool warn = false;
  unsigned threads = 0;  // 0 until --parallel sets it
  relcalc::progress_reporter::mode progress = relcalc::progress_reporter::mode::terminal;
  for (int id; (id = options.next()) != relcalc::option_parser::kEnd;) {
    switch (id) {
      case kCheck:
        check = true;
        wanted = kCheckOperands;
        break;
      case kWarn:
        warn = true;
        break;
      case kParallel:
        if (!read_threads(options.argument(), threads))
          return messages.usage_error("invalid number of threads: '" + options.argument() + "'");
        break;
      case kProgress:
        progress = relcalc::progress_reporter::mode::always;
        break;
      case kNoProgress:
        progress = relcalc::progress_reporter::mode::never;
        break;
      case kHelp:
        usage();
        return messages.printed(closed);
      case kVersion:
        version();
        return messages.printed(closed);
      case relcalc::option_parser::kError:
      default:
        return messages.usage_error(options.error());
    }
  }
  if (check && warn)
    return messages.usage_error("options '--check' and '--warn' cannot be combined");
  const std::vector<std::string>& operands = options.operands();
  if (operands.empty()) return messages.usage_error("missing operand");
  if (operands.size() < wanted.size())
    return messages.usage_error(std::string("missing ") + wanted[operands.size()] +
                                " operand after '" + operands.back() + "'");
  if (operands.size() > wanted.size())
    return messages.usage_error("extra operand '" + operands[wanted.size()] + "'");
  if (check) return check_file(operands[0]);
  if (threads == 0) threads = std::min(relcalc::usable_cpus(), kMaxDefaultThreads);
  return run_files(operands[0], operands[1], warn, threads, progress);
}
