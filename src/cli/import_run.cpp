// Guessing the input's separator, converting the input in two passes into
// one table block on standard output, and reporting what the table text
// form changed. This file's external interface is run_import
// (import_run.h).
#include "import_run.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "ending_signals.h"
#include "files.h"
#include "output_buffer.h"
#include "rereadable_input.h"
#include "separator_guess.h"
#include "spool_limit.h"

namespace relcalc {

namespace {

// What a second pass that stopped early left on standard output.
std::string what_was_written(const block_written& written) {
  if (!written.header) return "nothing was written";
  if (written.rows == 0) return "the block written holds its header line alone";
  return "the block written holds only its first " + std::to_string(written.rows) +
         (written.rows == 1 ? " row" : " rows");
}

// Reads up to kGuessSample bytes of `fd` from its offset into `sample`,
// leaving the offset where it is; sets `whole` when they are the whole input.
// Returns 0 or an errno.
int read_sample(int fd, std::string& sample, bool& whole) {
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  if (start < 0) return errno;
  sample.resize(kGuessSample);
  std::size_t size = 0;
  whole = false;
  while (size < sample.size()) {
    ssize_t n =
        ::pread(fd, sample.data() + size, sample.size() - size, start + static_cast<off_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) {
      whole = true;
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  sample.resize(size);
  return 0;
}

// Converts the input of `cmd`; returns the exit status.
int convert(const import_command& cmd, const program_messages& messages,
            const standard_streams& closed) {
  prepare_ending_signals();
  const std::string shown = shown_input(cmd.path);
  // A closed standard stream is on /dev/null now; reading or writing that
  // would pass for an empty input or a written block.
  if (cmd.path == "-" && closed.input_closed) return messages.fail(shown, std::strerror(EBADF));
  if (closed.output_closed) return messages.fail(shown_output("-"), std::strerror(EBADF));
  int in_fd = open_input(cmd.path);
  if (in_fd < 0) return messages.fail(shown, std::strerror(errno));
  if (is_same_file(in_fd, "-")) return messages.fail(shown, "is the same file as standard output");
  rereadable_input source;
  const std::uint64_t limit =
      cmd.max_spool == UINT64_MAX ? rereadable_input::default_spool_limit() : cmd.max_spool;
  if (int err = source.take(in_fd, limit); err != 0) {
    if (source.over_limit()) return messages.fail(shown, spool_limit_reason(limit));
    return messages.fail(source.copy_failed() ? "temporary copy of " + shown : shown,
                         std::strerror(err));
  }

  // The separator is guessed from the start of the input, read from the
  // file that a pipe was copied to, without moving its offset.
  csv_format format = cmd.format;
  if (cmd.guess_separator) {
    std::string sample;
    bool whole = false;
    if (read_sample(source.fd(), sample, whole) == 0) {
      const separator_guess guess =
          guess_separator(sample, whole, cmd.format.comment, cmd.request.pad);
      format = guess.format;
      if (guess.line != 0)
        messages.report(shown + ":" + std::to_string(guess.line), describe_guess(format));
    }
  }

  table_plan plan;
  import_error error;
  {
    csv_reader in(source.fd(), format);
    if (!plan_table(in, cmd.request, plan, error)) {
      // The columns of --text, --number and --decimals are checked against
      // the first record, so a wrong one is only known here.
      if (error.command_line) return messages.usage_error(error.message);
      std::string where = shown;
      if (error.line != 0) where.append(":").append(std::to_string(error.line));
      return messages.fail(where, error.message);
    }
  }
  if (int err = source.rewind(); err != 0) return messages.fail(shown, std::strerror(err));
  csv_reader in(source.fd(), format);
  output_buffer out(STDOUT_FILENO);
  block_written written;
  bool same = write_table_block(in, plan, out, written);
  out.flush();
  if (out.error() != 0) return messages.fail(shown_output("-"), std::strerror(out.error()));
  if (in.read_error() != 0)
    return messages.fail(
        shown, std::string(std::strerror(in.read_error())) + ": " + what_was_written(written));
  if (!same) return messages.fail(shown, "changed while it was read: " + what_was_written(written));
  for (const change_report& report : describe_changes(plan))
    messages.report(shown + ":" + std::to_string(report.line), report.text);
  return 0;
}

}  // namespace

int run_import(const import_command& cmd, const program_messages& messages,
               const standard_streams& closed) {
  assert(cmd.outcome.kind == command_kind::run);
  try {
    return convert(cmd, messages, closed);
  } catch (const std::bad_alloc&) {
    return messages.fail(shown_input(cmd.path), std::strerror(ENOMEM));
  }
}

}  // namespace relcalc
