// Converting the input in two passes into one table block on standard
// output, and reporting what the table text form changed. This file's
// external interface is run_import (import_run.h).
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

  table_plan plan;
  import_error error;
  {
    csv_reader in(source.fd(), cmd.format);
    if (!plan_table(in, cmd.request, plan, error)) {
      // The columns of --text and --number are checked against the first
      // record, so a wrong one is only known here.
      if (error.command_line) return messages.usage_error(error.message);
      std::string where = shown;
      if (error.line != 0) where.append(":").append(std::to_string(error.line));
      return messages.fail(where, error.message);
    }
  }
  if (int err = source.rewind(); err != 0) return messages.fail(shown, std::strerror(err));
  csv_reader in(source.fd(), cmd.format);
  output_buffer out(STDOUT_FILENO);
  block_written written;
  bool same = write_table_block(in, plan, out, written);
  out.flush();
  if (out.error() != 0) return messages.fail(shown_output("-"), std::strerror(out.error()));
  if (in.read_error() != 0)
    return messages.fail(
        shown, std::string(std::strerror(in.read_error())) + ": " + what_was_written(written));
  if (!same) return messages.fail(shown, "changed while it was read: " + what_was_written(written));
  for (std::size_t k = 0; k < kChangeKinds; ++k) {
    const change_tally& tally = plan.changes[k];
    if (tally.total == 0) continue;
    messages.report(shown + ":" + std::to_string(tally.first_line),
                    describe_change(static_cast<change_kind>(k), tally));
  }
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
