// The handler of the signals that end a program, and holding them off from
// the commit point on. This file's external interface is
// prepare_ending_signals, add_signal_temp_file, remove_signal_temp_file,
// set_signal_truncation,
// set_signal_progress_line, begin_progress_write, end_progress_write,
// leave_ending_signals_to_others, hold_ending_signals,
// release_ending_signals and deferred_ending_signals (ending_signals.h).
#include "ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>
#include <csignal>
#include <ctime>

namespace relcalc {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// What the handler cleans up; read in the handler, so lock-free atomics.
constexpr int kTempFiles = 4;
std::array<std::atomic<const char*>, kTempFiles> temp_files{};
std::atomic<int> progress_fd{-1};
std::atomic<int> truncate_fd{-1};
std::atomic<off_t> truncate_size{0};
// Set by the handler before it erases; set by the progress thread while it
// writes a line (begin_progress_write).
std::atomic<bool> ending{false};
std::atomic<bool> line_writing{false};

// Erases the progress line, removes the temporary file and cuts an output
// back to its old size, then dies of the
// signal as if unhandled: the signal stays blocked while the handler runs, so
// raising it again takes effect when the handler returns, with the default
// action restored.
//
// The progress line is written by a thread of its own, which never runs this
// handler (leave_ending_signals_to_others). Before erasing, the handler says
// it is ending and waits for a line being written to be out: the writer
// marks its write before it looks whether the program is ending, the handler
// marks the ending before it looks whether a line is being written (both
// sequentially consistent), so either the writer sees the ending and writes
// nothing, or the handler sees the write and waits for it; the erase then
// comes after every line. The wait is bounded (100 ms), as a write to a
// terminal that nobody reads can block for good.
extern "C" void clean_up_and_die(int sig) {
  ending.store(true);
  for (int waited = 0; waited < 1000 && line_writing.load(); ++waited) {
    struct timespec pause = {0, 100000};
    nanosleep(&pause, nullptr);
  }
  const int fd = progress_fd.load();
  if (fd >= 0) {
    constexpr char kErase[] = "\r\x1b[K";
    [[maybe_unused]] ssize_t ignored = write(fd, kErase, sizeof kErase - 1);
  }
  for (const std::atomic<const char*>& temp : temp_files) {
    const char* path = temp.load();
    if (path != nullptr) unlink(path);
  }
  const int cut = truncate_fd.load();
  if (cut >= 0) {
    [[maybe_unused]] int ignored = ftruncate(cut, truncate_size.load());
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Blocks or unblocks (`how`) the ending signals in the calling thread,
// setting `*before`, when given, to the mask it had.
void mask_ending_signals(int how, sigset_t* before = nullptr) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(how, &set, before);
}

}  // namespace

void prepare_ending_signals() {
  static_assert(std::atomic<const char*>::is_always_lock_free);
  static_assert(std::atomic<int>::is_always_lock_free);
  static_assert(std::atomic<off_t>::is_always_lock_free);
  for (int sig : kEndingSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = clean_up_and_die;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

void add_signal_temp_file(const char* path) {
  for (std::atomic<const char*>& temp : temp_files) {
    const char* none = nullptr;
    if (temp.compare_exchange_strong(none, path)) return;
  }
  assert(false && "more temporary files than the handler can name");
}

void remove_signal_temp_file(const char* path) {
  for (std::atomic<const char*>& temp : temp_files) {
    const char* named = path;
    if (temp.compare_exchange_strong(named, nullptr)) return;
  }
}

void set_signal_truncation(int fd, off_t size) {
  truncate_size.store(size);
  truncate_fd.store(fd);
}

void set_signal_progress_line(int fd) { progress_fd.store(fd); }

bool begin_progress_write() {
  line_writing.store(true);
  if (!ending.load()) return true;
  line_writing.store(false);
  return false;
}

void end_progress_write() { line_writing.store(false); }

void leave_ending_signals_to_others() { mask_ending_signals(SIG_BLOCK); }

void hold_ending_signals() { mask_ending_signals(SIG_BLOCK); }

void release_ending_signals() { mask_ending_signals(SIG_UNBLOCK); }

deferred_ending_signals::deferred_ending_signals() { mask_ending_signals(SIG_BLOCK, &before_); }

deferred_ending_signals::~deferred_ending_signals() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace relcalc
