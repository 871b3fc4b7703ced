// Checking an input, explaining its rows, and evaluating it into the output
// file, with the progress line, the findings of --warn and the costs of
// --stats. This file's external interface is
// run_relcalc (relcalc_run.h).
#include "relcalc_run.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "ending_signals.h"
#include "explain.h"
#include "files.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "output_file.h"
#include "peak_memory.h"
#include "progress_reporter.h"
#include "run.h"
#include "run_progress.h"
#include "run_watch.h"
#include "stats_report.h"
#include "stats_watch.h"
#include "warned_run.h"

namespace relcalc {

namespace {

// The input's name as findings begin with it, as compilers write it: "-"
// as "standard input", any other name as it stands.
std::string findings_name(const std::string& input) {
  return input == "-" ? shown_input(input) : input;
}

// The open descriptor of the process that `path` names, "-" standing for
// `dash`; -1 when it names none.
int stream_named(const std::string& path, int dash) {
  return path == "-" ? dash : descriptor_named(path);
}

// Fails with EBADF, as closed, when `stream` is a standard stream that was
// closed at start-up: that stream is on /dev/null now, and reading or writing
// it would pass for an empty input or a written output. Returns 0, or the
// exit status 1 after a message naming `shown`.
int refuse_closed(int stream, const std::string& shown, const program_messages& messages,
                  const standard_streams& closed) {
  return stream >= 0 && stream < 3 && closed.is_closed(stream)
             ? messages.fail(shown, std::strerror(EBADF))
             : 0;
}

// Makes `file` wait at most `lock_timeout` seconds for another run writing
// it in place, saying that it waits, as the file named `shown`.
void announce_lock_wait(output_file& file, double lock_timeout, const std::string& shown,
                        const program_messages& messages) {
  file.set_lock_wait(lock_timeout, [&messages, &shown] {
    messages.report(shown, "waiting for another relcalc writing it");
  });
}

// Opens the input of `cmd` as `fd`; returns 0, or the exit status 1 after a
// message when it cannot be read, a closed standard input among them.
int open_command_input(const relcalc_command& cmd, const program_messages& messages,
                       const standard_streams& closed, int& fd) {
  const std::string input_name = shown_input(cmd.input);
  if (int status =
          refuse_closed(stream_named(cmd.input, STDIN_FILENO), input_name, messages, closed);
      status != 0)
    return status;
  fd = open_input(cmd.input);
  return fd < 0 ? messages.fail(input_name, std::strerror(errno)) : 0;
}

// Checks the input of `cmd` without evaluating it and prints the findings;
// exit status 1 when there is any.
int check_input(const relcalc_command& cmd, const program_messages& messages,
                const standard_streams& closed) {
  const std::string input_name = shown_input(cmd.input);
  int in_fd = -1;
  if (int status = open_command_input(cmd, messages, closed, in_fd); status != 0) return status;
  line_reader in(in_fd);
  diagnostics found(cmd.findings);
  try {
    input_checker checker(found);
    for (std::string_view line; in.next(line);) checker.add_line(line);
    if (in.error() != 0) return messages.fail(input_name, std::strerror(in.error()));
    checker.finish();
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  if (!found.write(findings_name(cmd.input), stderr)) return 1;
  return found.count() == 0 ? 0 : 1;
}

// How the findings of a run went.
enum class findings_outcome { printed, lost, errors };

// Runs the rules of `in` into `out` on the threads of `cmd`, told to
// `watch`, with the progress line shown as `progress` says and, with
// --warn, the findings printed as each batch is ready; a run whose findings
// were lost, or are errors by -Werror, ends before the derived tables are
// written.
template <typename Watch>
findings_outcome run_with_findings(const relcalc_command& cmd, progress_reporter::mode progress,
                                   line_reader& in, output_buffer& out, Watch& watch) {
  // The phases of the run record how far they have come in
  // current_progress(); the reporter shows that on standard error until it
  // is destroyed, when the run is over.
  progress_reporter reporter(current_progress(), progress, STDERR_FILENO);
  if (!cmd.warn) {
    run(in, out, cmd.threads, watch);
    return findings_outcome::printed;
  }
  const std::string input_name = findings_name(cmd.input);
  findings_outcome outcome = findings_outcome::printed;
  // Each batch is printed between two progress lines; a batch that standard
  // error did not take, or findings that -Werror makes errors, end the run.
  warn_watch warned(cmd.findings, [&](diagnostics& found, warn_batch batch) {
    bool written = true;
    reporter.write_between([&] { written = found.write(input_name, stderr); });
    if (!written)
      outcome = findings_outcome::lost;
    else if (batch == warn_batch::evaluation && cmd.werror && found.count() != 0)
      outcome = findings_outcome::errors;
    return outcome == findings_outcome::printed;
  });
  watch_pair<warn_watch, Watch> both{warned, watch};
  run(in, out, cmd.threads, both);
  return outcome;
}

// Evaluates the rules of the input of `cmd`, keeping where every row came
// from, and prints the derivation of each row it asks about on standard
// output; exit status 1 when one of them is not there.
int explain_command_input(const relcalc_command& cmd, const program_messages& messages,
                          const standard_streams& closed) {
  const std::string input_name = shown_input(cmd.input);
  int in_fd = -1;
  if (int status = open_command_input(cmd, messages, closed, in_fd); status != 0) return status;
  line_reader in(in_fd);
  std::string out;
  std::vector<unexplained> errors;
  bool found = false;
  try {
    progress_reporter reporter(current_progress(), cmd.progress, STDERR_FILENO);
    // The trees go out as they are written, as a deep one can be large, each
    // piece between two progress lines.
    const text_drain to_stdout = [&reporter](std::string& text) {
      reporter.write_between([&text] { std::fwrite(text.data(), 1, text.size(), stdout); });
      text.clear();
    };
    found = explain_input(in, findings_name(cmd.input), cmd.explain, cmd.threads, out, errors,
                          to_stdout);
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  if (in.error() != 0) return messages.fail(input_name, std::strerror(in.error()));
  std::fwrite(out.data(), 1, out.size(), stdout);
  for (const unexplained& e : errors) messages.say(e.message, e.notes);
  const int printed = messages.printed(closed);
  if (printed != 0 || !messages.all_written()) return 1;
  return found ? 0 : 1;
}

// Writes `json` to the file `path` ("-" for standard output), replacing it
// only once it is complete, waiting at most `lock_timeout` seconds for
// another run writing it in place; exit status 1 with a message when that
// fails.
int write_stats_json(const std::string& path, const std::string& json, double lock_timeout,
                     const program_messages& messages, const standard_streams& closed) {
  const std::string name = shown_output(path);
  if (int status = refuse_closed(stream_named(path, STDOUT_FILENO), name, messages, closed);
      status != 0)
    return status;
  output_file file;
  announce_lock_wait(file, lock_timeout, name, messages);
  if (!file.open(path)) return file.fail(messages, name);
  if (int error = write_all(file.fd(), json.data(), json.size()); error != 0)
    return messages.fail(name, std::strerror(error));
  const output_file::outcome outcome = file.commit();
  // Only the output's own commit holds the ending signals to the end: a
  // signal while the output is waited for or flushed still ends the run.
  release_ending_signals();
  if (outcome != output_file::outcome::replaced) return file.fail(messages, name);
  return 0;
}

// Prints, or writes, what the run of `cmd` cost, as it asks; exit status 1
// when the JSON file cannot be written.
int report_stats(const relcalc_command& cmd, const run_stats& stats,
                 const program_messages& messages, const standard_streams& closed) {
  const std::string input_name = findings_name(cmd.input);
  const std::uint64_t peak = peak_memory_bytes();
  if (cmd.stats) std::fputs(stats_table(stats, input_name, peak).c_str(), stderr);
  if (cmd.stats_json.empty()) return 0;
  return write_stats_json(cmd.stats_json, stats_json(stats, input_name, peak), cmd.lock_timeout,
                          messages, closed);
}

// Evaluates the rules of the input of `cmd` and writes the result to its
// output, ordering large tables on its threads and showing the progress line
// as it says; with --warn, prints the findings about the input as well,
// before the output is replaced.
int evaluate_input(const relcalc_command& cmd, const program_messages& messages,
                   const standard_streams& closed) {
  prepare_ending_signals();
  const std::string input_name = shown_input(cmd.input);
  const std::string output_name = shown_output(cmd.output);
  int in_fd = -1;
  if (int status = open_command_input(cmd, messages, closed, in_fd); status != 0) return status;
  const int output_stream = stream_named(cmd.output, STDOUT_FILENO);
  if (int status = refuse_closed(output_stream, output_name, messages, closed); status != 0)
    return status;
  // The findings of --warn and the table of --stats would be lost there.
  if ((cmd.warn || cmd.stats) && closed.error_closed)
    return messages.fail("standard error", std::strerror(EBADF));
  output_file output;
  announce_lock_wait(output, cmd.lock_timeout, output_name, messages);
  if (!output.open(cmd.output)) return output.fail(messages, output_name);
  if (output.is_same_file(in_fd))
    return messages.fail(output_name, "is the same file as the input");
  if (!cmd.stats_json.empty() && is_same_file(in_fd, cmd.stats_json))
    return messages.fail(shown_output(cmd.stats_json), "is the same file as the input");
  if (!cmd.stats_json.empty() && output.names_same_file(cmd.stats_json))
    return messages.fail(shown_output(cmd.stats_json), "is the same file as the output");

  line_reader in(in_fd);
  output_buffer out(output.fd());
  findings_outcome findings = findings_outcome::printed;
  const bool want_stats = cmd.stats || !cmd.stats_json.empty();
  stats_watch stats;
  try {
    // No progress line goes into an output written through standard error.
    const progress_reporter::mode progress =
        output_stream == STDERR_FILENO ? progress_reporter::mode::never : cmd.progress;
    if (want_stats) {
      findings = run_with_findings(cmd, progress, in, out, stats);
    } else {
      run_watch nobody;
      findings = run_with_findings(cmd, progress, in, out, nobody);
    }
  } catch (const std::bad_alloc&) {
    return messages.fail(input_name, std::strerror(ENOMEM));
  }
  // -Werror, or a standard error that would not take the findings: nothing
  // is replaced.
  if (findings == findings_outcome::errors)
    return messages.fail(output_name, "not written: -Werror makes the findings errors");
  if (findings == findings_outcome::lost) return 1;
  if (in.error() != 0) return messages.fail(input_name, std::strerror(in.error()));
  if (out.error() != 0) return messages.fail(output_name, std::strerror(out.error()));
  if (want_stats && report_stats(cmd, stats.stats(), messages, closed) != 0) return 1;
  // Everything printed must have reached standard error before the commit
  // point: a run whose findings or costs were lost fails, leaving the old
  // output.
  if (!messages.all_written()) return 1;
  if (output.commit() != output_file::outcome::replaced) return output.fail(messages, output_name);
  return 0;
}

}  // namespace

int run_relcalc(const relcalc_command& cmd, const program_messages& messages,
                const standard_streams& closed) {
  assert(cmd.outcome.kind == command_kind::run);
  if (cmd.check) return check_input(cmd, messages, closed);
  if (!cmd.explain.empty()) return explain_command_input(cmd, messages, closed);
  return evaluate_input(cmd, messages, closed);
}

}  // namespace relcalc
