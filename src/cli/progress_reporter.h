// The progress line of a long run on standard error: what the run is doing,
// redrawn in place on a terminal and erased before the run ends, or written
// as a line per update elsewhere. This file's external interface is
// progress_snapshot, progress_line and progress_reporter.
#ifndef RELCALC_PROGRESS_REPORTER_H_
#define RELCALC_PROGRESS_REPORTER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ordering_estimate.h"
#include "run_progress.h"

namespace relcalc {

// What one progress line shows, read from a run_progress at one moment.
struct progress_snapshot {
  run_phase phase = run_phase::idle;
  std::size_t rule = 0;
  std::size_t rules = 0;
  std::uint64_t rows_derived = 0;
  std::string table;
  std::uint64_t table_rows = 0;
  std::uint64_t passes_done = 0;
  double seconds_left = -1;  // below 0 while no estimate is known
};

// The text of the progress line for `s`, without a line end: for example
// "relcalc: rule 2 of 3, 1200 rows derived". With a `width` other than 0 the
// line holds at most that many bytes: a table's name is shortened, then less
// needed parts are left out, so that the numbers stay from 40 columns on.
std::string progress_line(const progress_snapshot& s, std::size_t width = 0);

// The share of an exchange ordering's work done after `passes` of the passes
// over `rows` rows: pass i scans rows - i - 1 positions. Between 0 and 1.
double ordering_share(std::uint64_t passes, std::uint64_t rows);

// Shows the progress line of a run on a file descriptor while it lives, from
// a thread of its own, once the run has lasted a second: on a terminal one
// line fitted to its width and redrawn at most ten times a second, elsewhere
// (only when asked to) one line per change at most once a second. A line
// that cannot be written ends the showing, not the run; a signal that ends
// the run erases the line first. Invariant: the thread runs from
// construction until stop(), or until a line cannot be written; drawn_ is
// true while a line stands on the terminal.
class progress_reporter {
 public:
  // When to show the line: on a terminal only, always, or never.
  enum class mode { terminal, always, never };

  // Starts reporting what `progress` records (which must outlive the
  // reporter) on `fd` (standard error, which the caller owns) as `when`
  // says; with mode::never, or mode::terminal and no terminal, starts no
  // thread.
  progress_reporter(run_progress& progress, mode when, int fd);
  ~progress_reporter() { stop(); }
  progress_reporter(const progress_reporter&) = delete;
  progress_reporter& operator=(const progress_reporter&) = delete;

  // Stops the thread and erases the line from the terminal; nothing is
  // shown afterwards. Calling it again does nothing.
  void stop();

  // Calls `write`, which writes other text to the reporter's file
  // descriptor, with the line erased first; the next update draws it again.
  void write_between(const std::function<void()>& write);

 private:
  void report();
  progress_snapshot take_snapshot();
  bool show(const std::string& line);

  run_progress& progress_;
  const int fd_;
  const bool redraw_;  // a terminal: the line is redrawn in place
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool drawn_ = false;
  std::string last_;
  // The ordering being estimated: its table's number, and its estimate.
  std::uint64_t estimated_table_ = 0;
  ordering_estimate estimate_;
  std::thread thread_;
};

}  // namespace relcalc

#endif  // RELCALC_PROGRESS_REPORTER_H_
