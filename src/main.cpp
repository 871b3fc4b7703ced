// relcalc: evaluates the rules of an input file over its tables and writes
// the echo of the input followed by the derived tables.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "diagnostics.h"
#include "evaluation_checks.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"
#include "run_files.h"

namespace {

// Runs the command line: picks a mode from the arguments, connects an input descriptor to an
// output file through run, and turns the outcome into an exit status. A plain run and --warn both
// write an output, which is committed only once reading and writing have shown no error. --check
// reads the input without producing output. Messages and findings go to standard error, so they
// don't mix with tables written to standard output.
void usage(std::FILE* to) {
  std::fputs(
      "Usage: relcalc INPUT OUTPUT\n"
      "  or:  relcalc OPTION\n"
      "Evaluate the rules in INPUT over the tables in INPUT, and write to OUTPUT\n"
      "the echo of INPUT followed by every table that the rules derive.\n"
      "\n"
      "With INPUT -, read standard input; with OUTPUT -, write standard output.\n"
      "Arguments after OUTPUT are ignored.\n"
      "\n"
      "Options:\n"
      "  -h, --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "\n"
      "Exit status:\n"
      " 0  if OK,\n"
      " 1  if a file cannot be read or written,\n"
      " 2  if the command line is wrong.\n"
      "\n"
      "Full documentation: the manual page relcalc(1), and the guide to the rule\n"
      "language, docs/language.md (installed in share/doc/relcalc).\n",
      to);
}

// Returns the exit status 1 so that a caller can report and leave in one statement.
int fail(const std::string& path, const char* reason) {
  std::fprintf(stderr, "relcalc: %s: %s\n", path.c_str(), reason);
  return 1;
}

// Exit status of a run that printed to standard output: 1 if that failed.
int printed() {
  // Output to stdout is buffered, so a full disk may show only at the flush; ferror catches a
  // failure from an earlier write.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return fail("standard output", std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

// Diagnoses the input at `input_path`: with an output path, runs it as well;
// without one, only checks it. Prints the findings on standard error.
int diagnose(const std::string& input_path, const std::string* output_path) {
  int in_fd = relcalc::open_input(input_path);
  if (in_fd < 0) return fail(input_path, std::strerror(errno));
  relcalc::diagnostics found;
  relcalc::input_checker checker(found);
  relcalc::line_reader in(in_fd);
  try {
    if (output_path == nullptr) {
      // Nothing is evaluated here, so the checker is fed line by line directly. The read error is
      // tested before finish, so a partly read input yields no findings.
      for (std::string_view line; in.next(line);) checker.add_line(line);
      if (in.error() != 0) return fail(input_path, std::strerror(in.error()));
      checker.finish();
      std::fputs(found.format(input_path).c_str(), stderr);
      // With --check, findings alone make the status 1; --warn returns 0 in spite of them.
      return found.empty() ? 0 : 1;
    }
    if (relcalc::is_same_file(in_fd, *output_path))
      return fail(*output_path, "is the same file as the input");
    relcalc::output_file output;
    if (!output.open(*output_path)) return fail(*output_path, std::strerror(errno));
    relcalc::output_buffer out(output.fd());
    // Must be set before run, which does the reading in this mode: the checker sees the lines as
    // they pass, without a second read that a pipe could not give.
    in.watch([&checker](std::string_view line) { checker.add_line(line); });
    std::vector<relcalc::rule_report> reports;
    relcalc::run(in, out, &reports);
    if (in.error() != 0) return fail(input_path, std::strerror(in.error()));
    if (out.error() != 0) return fail(*output_path, std::strerror(out.error()));
    if (!output.commit()) return fail(*output_path, std::strerror(errno));
    // The findings come after the commit, so a run that fails prints its error alone.
    // check_evaluation needs both the checker's rules and the reports that run filled in.
    checker.finish();
    relcalc::check_evaluation(checker.rules(), reports, found);
    std::fputs(found.format(input_path).c_str(), stderr);
    return 0;
  } catch (const std::bad_alloc&) {
    return fail(input_path, std::strerror(ENOMEM));
  }
}

int main(int argc, char** argv) {
  // The diagnostic modes are matched first, because with three or more arguments the code below
  // takes argv[1] as an input path.
  if (argc >= 3 && std::string(argv[1]) == "--check") return diagnose(argv[2], nullptr);
  if (argc >= 4 && std::string(argv[1]) == "--warn") {
    std::string output_path = argv[3];
    return diagnose(argv[2], &output_path);
  }
  if (argc < 3) {
    // With no argument at all, neither option matches and the usage goes to standard error with
    // status 2.
    std::string only = argc == 2 ? argv[1] : "";
    if (only == "--help" || only == "-h") {
      usage(stdout);
      return printed();
    }
    if (only == "--version") {
      std::printf("relcalc %s\n\nWritten by the relcalc developers.\n", RELCALC_VERSION);
      return printed();
    }
    usage(stderr);
    return 2;
  }
  const std::string input_path = argv[1];
  const std::string output_path = argv[2];

  int in_fd = relcalc::open_input(input_path);
  if (in_fd < 0) return fail(input_path, std::strerror(errno));
  // Tested before the output is opened, so naming the input as output ends the run with neither
  // touched.
  if (relcalc::is_same_file(in_fd, output_path))
    return fail(output_path, "is the same file as the input");

  relcalc::output_file output;
  if (!output.open(output_path)) return fail(output_path, std::strerror(errno));

  relcalc::line_reader in(in_fd);
  relcalc::output_buffer out(output.fd());
  try {
    relcalc::run(in, out);
  } catch (const std::bad_alloc&) {
    return fail(input_path, std::strerror(ENOMEM));
  }
  // The result of run isn't a status: failures stay recorded in the reader and the buffer, so both
  // must be asked before commit.
  if (in.error() != 0) return fail(input_path, std::strerror(in.error()));
  if (out.error() != 0) return fail(output_path, std::strerror(out.error()));
  if (!output.commit()) return fail(output_path, std::strerror(errno));
  return 0;
}
