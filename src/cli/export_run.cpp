// Taking tables out of a relcalc text: the input read twice, once to survey
// and check it and once to write, so that nothing is written when anything
// chosen cannot be. This file's external interface is run_export
// (export_run.h).
#include "export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ending_signals.h"
#include "file_names.h"
#include "files.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "output_file.h"
#include "quoted_text.h"
#include "rereadable_input.h"
#include "spool_limit.h"
#include "table_choice.h"
#include "table_export.h"
#include "text_survey.h"

namespace relcalc {

namespace {

// Why a table's file is not written without --force.
constexpr const char* kExists = "file exists; use --force to replace it";

// Creates the directory `path` and those above it that are missing, as
// mkdir -p does; returns 0 or an errno.
int make_directories(const std::string& path) {
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (at == std::string::npos) return 0;
  }
}

// Ends the program as a reader that went away ends it when SIGPIPE is not
// ignored: killed by SIGPIPE, without a message. Where it is ignored or
// blocked, the write failed with EPIPE instead and arrives here.
int end_for_closed_reader() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  raise(SIGPIPE);
  return 128 + SIGPIPE;
}

// The input of one export, open and surveyed.
struct surveyed_input {
  std::string shown;  // its name in messages
  int fd = -1;
  rereadable_input source;
  text_survey survey;
  table_choice choice;
};

// Opens, surveys and checks the input; returns -1 to go on or the exit
// status.
int survey_input(const export_command& cmd, const program_messages& messages,
                 const standard_streams& closed, surveyed_input& input) {
  input.shown = shown_input(cmd.path);
  // A closed standard stream is on /dev/null now; reading or writing that
  // would pass for an empty input or a written output.
  if (cmd.path == "-" && closed.input_closed)
    return messages.fail(input.shown, std::strerror(EBADF));
  if (cmd.output_dir.empty() && closed.output_closed)
    return messages.fail(shown_output("-"), std::strerror(EBADF));
  input.fd = open_input(cmd.path);
  if (input.fd < 0) return messages.fail(input.shown, std::strerror(errno));
  if (cmd.output_dir.empty() && is_same_file(input.fd, "-"))
    return messages.fail(input.shown, "is the same file as standard output");
  const std::uint64_t limit =
      cmd.max_spool == UINT64_MAX ? rereadable_input::default_spool_limit() : cmd.max_spool;
  if (int err = input.source.take(input.fd, limit); err != 0) {
    if (input.source.over_limit()) return messages.fail(input.shown, spool_limit_reason(limit));
    return messages.fail(
        input.source.copy_failed() ? "temporary copy of " + input.shown : input.shown,
        std::strerror(err));
  }
  line_reader in(input.source.fd());
  input.survey = survey_text(in, cmd.style, cmd.selection);
  if (in.error() != 0) return messages.fail(input.shown, std::strerror(in.error()));
  input.choice = choose_tables(input.survey, cmd.selection);
  for (const std::string& error : input.choice.errors) messages.fail(input.shown, error);
  if (!input.choice.errors.empty()) return 1;
  int status = -1;
  for (std::size_t b : input.choice.blocks) {
    const block_info& block = input.survey.blocks[b];
    if (block.fault_line == 0) continue;
    status = messages.fail(input.shown + ":" + std::to_string(block.fault_line), block.fault);
  }
  return status;
}

// The exit status after the second reading, when it did not end early.
int finish(const program_messages& messages, const surveyed_input& input, const line_reader& in,
           export_outcome outcome) {
  if (in.error() != 0) return messages.fail(input.shown, std::strerror(in.error()));
  if (outcome == export_outcome::changed)
    return messages.fail(input.shown, "changed while it was read");
  return 0;
}

int write_standard_output(const export_command& cmd, const program_messages& messages,
                          surveyed_input& input) {
  if (int err = input.source.rewind(); err != 0)
    return messages.fail(input.shown, std::strerror(err));
  line_reader in(input.source.fd());
  output_buffer out(STDOUT_FILENO);
  table_output output{true, [&out](std::size_t) { return &out; },
                      [&out](std::size_t) {
                        out.flush();
                        return out.error() == 0;
                      }};
  export_outcome outcome = export_tables(in, input.survey, input.choice.blocks, cmd.style, output);
  out.flush();
  if (out.error() == EPIPE) return end_for_closed_reader();
  if (out.error() != 0) return messages.fail(shown_output("-"), std::strerror(out.error()));
  return finish(messages, input, in, outcome);
}

// Sets `paths` to the chosen tables' files under cmd.output_dir, reporting
// each whose table's name had to be made safe. Returns -1 to go on, or the
// exit status: the directory is none, or without --force a file exists.
int plan_files(const export_command& cmd, const program_messages& messages,
               const surveyed_input& input, std::vector<std::string>& paths) {
  struct stat st;
  if (stat(cmd.output_dir.c_str(), &st) != 0 && errno == ENOENT) {
    if (int err = make_directories(cmd.output_dir); err != 0)
      return messages.fail(shown_path(cmd.output_dir), std::strerror(err));
  }
  if (stat(cmd.output_dir.c_str(), &st) != 0)
    return messages.fail(shown_path(cmd.output_dir), std::strerror(errno));
  if (!S_ISDIR(st.st_mode))
    return messages.fail(shown_path(cmd.output_dir), std::strerror(ENOTDIR));
  std::vector<std::string_view> names;
  for (std::size_t b : input.choice.blocks) names.emplace_back(input.survey.blocks[b].name);
  std::vector<table_file> files = name_table_files(names, format_extension(cmd.style.format));
  const std::string dir = cmd.output_dir.back() == '/' ? cmd.output_dir : cmd.output_dir + "/";
  int status = -1;
  for (const table_file& file : files) {
    paths.push_back(dir + file.name);
    struct stat existing;
    if (cmd.force) continue;
    if (lstat(paths.back().c_str(), &existing) == 0)
      status = messages.fail(shown_path(paths.back()), kExists);
    else if (errno != ENOENT)
      status = messages.fail(shown_path(paths.back()), std::strerror(errno));
  }
  if (status >= 0) return status;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (files[k].change.empty()) continue;
    const block_info& block = input.survey.blocks[input.choice.blocks[k]];
    std::fprintf(stderr, "relcalc-export: %s:%llu: table %s written to %s: %s\n",
                 input.shown.c_str(), static_cast<unsigned long long>(block.line),
                 quoted_text(block.name).c_str(), shown_path(paths[k]).c_str(),
                 files[k].change.c_str());
  }
  // The reports come before any file is written: a standard error that
  // cannot take them fails the run while nothing is replaced.
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) return 1;
  return -1;
}

// The file of each chosen table in turn, opened and committed through
// output_file. Invariant: file_ and out_ are set from open() to close().
class table_files {
 public:
  table_files(const program_messages& messages, const std::vector<std::string>& paths, int input_fd,
              bool force)
      : messages_(messages), paths_(paths), input_fd_(input_fd), force_(force) {}

  // Opens the next table's file; nullptr after printing why it cannot be.
  output_buffer* open() {
    const std::string& path = paths_[next_];
    if (is_same_file(input_fd_, path)) {
      status_ = messages_.fail(shown_path(path), "is the same file as the input");
      return nullptr;
    }
    file_ = std::make_unique<output_file>();
    if (!force_) file_->keep_existing();
    file_->set_lock_wait(-1, [this, &path] {
      messages_.report(shown_path(path), "waiting for another relcalc writing it");
    });
    if (!file_->open(path)) {
      status_ = failed(path);
      return nullptr;
    }
    out_ = std::make_unique<output_buffer>(file_->fd());
    return out_.get();
  }

  // Flushes and commits the table's file; false after printing why not.
  bool close() {
    const std::string& path = paths_[next_++];
    out_->flush();
    if (int err = out_->error(); err != 0) {
      // The temporary file goes before the message is printed: a standard
      // error that is gone ends the program as it writes.
      file_.reset();
      status_ = messages_.fail(shown_path(path), std::strerror(err));
      return false;
    }
    if (file_->commit() != output_file::outcome::replaced) {
      status_ = failed(path);
      return false;
    }
    written_.push_back(path);
    file_.reset();
    // This file is in place; a signal may end the program before the next.
    release_ending_signals();
    return true;
  }

  // The exit status once the export stopped at a file.
  int status() const { return status_; }

  // Says which files were written before a failure; returns `status`.
  int note_written(int status) const {
    for (const std::string& path : written_)
      messages_.report(shown_path(path), "written before the failure");
    return status;
  }

 private:
  // Prints why the current file failed; returns the exit status 1. A file
  // that is there without --force, at the first look or since, is kept.
  int failed(const std::string& path) const {
    const std::string shown = shown_path(path);
    if (!force_ && file_->error() == EEXIST) return messages_.fail(shown, kExists);
    return file_->fail(messages_, shown);
  }

  const program_messages& messages_;
  const std::vector<std::string>& paths_;
  int input_fd_;
  bool force_;
  std::vector<std::string> written_;  // the files committed so far
  std::size_t next_ = 0;
  std::unique_ptr<output_file> file_;
  std::unique_ptr<output_buffer> out_;
  int status_ = 1;
};

int write_files(const export_command& cmd, const program_messages& messages,
                surveyed_input& input) {
  std::vector<std::string> paths;
  if (int status = plan_files(cmd, messages, input, paths); status >= 0) return status;
  if (int err = input.source.rewind(); err != 0)
    return messages.fail(input.shown, std::strerror(err));
  line_reader in(input.source.fd());
  table_files files(messages, paths, input.fd, cmd.force);
  table_output output{false, [&files](std::size_t) { return files.open(); },
                      [&files](std::size_t) { return files.close(); }};
  export_outcome outcome = export_tables(in, input.survey, input.choice.blocks, cmd.style, output);
  if (outcome == export_outcome::stopped) return files.note_written(files.status());
  const int status = finish(messages, input, in, outcome);
  return status == 0 ? 0 : files.note_written(status);
}

}  // namespace

int run_export(const export_command& cmd, const program_messages& messages,
               const standard_streams& closed) {
  assert(cmd.outcome.kind == command_kind::run);
  prepare_ending_signals();
  surveyed_input input;
  try {
    if (int status = survey_input(cmd, messages, closed, input); status >= 0) return status;
    return cmd.output_dir.empty() ? write_standard_output(cmd, messages, input)
                                  : write_files(cmd, messages, input);
  } catch (const std::bad_alloc&) {
    return messages.fail(input.shown, std::strerror(ENOMEM));
  }
}

}  // namespace relcalc
