// Formatting a run's progress as one line, and the reporter thread that
// redraws it. This file's external interface is progress_line and
// progress_reporter (progress_reporter.h).
#include "progress_reporter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <vector>

#include "ending_signals.h"
#include "files.h"

namespace relcalc {

namespace {

using clock = std::chrono::steady_clock;

// A duration in words: "5 s", "2 min 5 s", "1 h 3 min".
std::string duration_text(double seconds) {
  const auto s = static_cast<unsigned long long>(std::llround(seconds));
  char text[64];
  if (s < 60)
    std::snprintf(text, sizeof text, "%llu s", s);
  else if (s < 3600)
    std::snprintf(text, sizeof text, "%llu min %llu s", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%llu h %llu min", s / 3600, s / 60 % 60);
  return text;
}

// The columns of the terminal on `fd`, or 80 where it does not say.
std::size_t terminal_width(int fd) {
#ifdef TIOCGWINSZ
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  (void)fd;
  return 80;
}

// The shortest a table's name is cut to, "..." included.
constexpr std::size_t kShortestName = 6;

// One way to write a progress line: `before`, the table's name, `after`.
struct line_form {
  std::string before;
  std::string after;
};

// The ways to write the progress line of `s`, from the fullest to the
// shortest: where the terminal is narrow, the pass count goes first, then
// the words around the time left, then the program's name, then the time;
// the row count and the share done stay.
std::vector<line_form> line_forms(const progress_snapshot& s) {
  const std::string program = "relcalc: ";
  std::string what;
  switch (s.phase) {
    case run_phase::idle:
      what = "starting";
      break;
    case run_phase::reading:
      what = "reading the input";
      break;
    case run_phase::rules:
      what = "rule " + std::to_string(s.rule) + " of " + std::to_string(s.rules) + ", " +
             std::to_string(s.rows_derived) + " rows derived";
      break;
    case run_phase::ordering:
      break;
  }
  if (s.phase != run_phase::ordering) return {{program + what, ""}, {what, ""}};
  const std::string rows = ", " + std::to_string(s.table_rows) + " rows";
  if (s.passes_done == 0) return {{program + "ordering ", rows}, {"ordering ", rows}};
  const auto percent = static_cast<unsigned>(ordering_share(s.passes_done, s.table_rows) * 100);
  const std::string share = std::to_string(percent) + "%";
  const std::string pass =
      ": pass " + std::to_string(s.passes_done) + " of " + std::to_string(s.table_rows - 1) + ", ";
  std::string about, left;
  if (s.seconds_left >= 0) {
    left = ", " + duration_text(s.seconds_left) + " left";
    about = ", about " + left.substr(2);
  }
  return {
      {program + "ordering ", rows + pass + share + about},
      {program + "ordering ", rows + ", " + share + about},
      {program + "ordering ", rows + ", " + share + left},
      {"ordering ", rows + ", " + share + left},
      {"ordering ", rows + ", " + share},
  };
}

// `name` with each control character shown as '?', so that a name cannot
// move the cursor.
std::string printable(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return name;
}

// `name` cut to `room` bytes, "..." included, never inside a UTF-8
// character. REQUIRES: room >= kShortestName and name.size() > room.
std::string shortened(const std::string& name, std::size_t room) {
  std::size_t keep = room - 3;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + "...";
}

}  // namespace

double ordering_share(std::uint64_t passes, std::uint64_t rows) {
  if (rows < 2) return 1;
  const double n = static_cast<double>(rows), p = static_cast<double>(std::min(passes, rows - 1));
  return (p * (n - 1) - p * (p - 1) / 2) / (n * (n - 1) / 2);
}

std::string progress_line(const progress_snapshot& s, std::size_t width) {
  const std::string name = printable(s.table);
  const std::vector<line_form> forms = line_forms(s);
  if (width == 0) return forms.front().before + name + forms.front().after;
  for (const line_form& form : forms) {
    const std::size_t fixed = form.before.size() + form.after.size();
    if (fixed > width) continue;
    if (name.size() <= width - fixed) return form.before + name + form.after;
    if (width - fixed >= kShortestName)
      return form.before + shortened(name, width - fixed) + form.after;
  }
  const line_form& last = forms.back();
  return (last.before + shortened(name, kShortestName) + last.after).substr(0, width);
}

progress_reporter::progress_reporter(run_progress& progress, mode when, int fd)
    : progress_(progress), fd_(fd), redraw_(isatty(fd) == 1), start_(clock::now()) {
  if (when == mode::never || (when == mode::terminal && !redraw_)) return;
  try {
    thread_ = std::thread([this] { report(); });
  } catch (const std::system_error&) {
    // Without a thread the run goes on without its progress line.
  }
}

void progress_reporter::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (drawn_) (void)write_all(fd_, "\r\x1b[K", 4);
  drawn_ = false;
  set_signal_progress_line(-1);
}

void progress_reporter::write_between(const std::function<void()>& write) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (drawn_) (void)write_all(fd_, "\r\x1b[K", 4);
  drawn_ = false;
  set_signal_progress_line(-1);
  last_.clear();
  write();
}

void progress_reporter::report() {
  // A standard error whose reader went away makes the writes fail with EPIPE
  // here instead of ending the run; the signals that end the program are
  // taken by another thread, whose handler waits for a line being written
  // here before it erases it.
  leave_ending_signals_to_others();
  const clock::duration tick = redraw_ ? clock::duration(std::chrono::milliseconds(100))
                                       : clock::duration(std::chrono::seconds(1));
  std::unique_lock<std::mutex> lock(mutex_);
  auto stopping = [this] { return stopping_; };
  // The line is drawn once the run has lasted a second; before, the run's
  // progress is looked at all the same, so that an ordering begun meanwhile
  // has its time left soon after the line appears.
  const clock::time_point first_line = start_ + std::chrono::seconds(1);
  for (;;) {
    const progress_snapshot snapshot = take_snapshot();
    const clock::time_point now = clock::now();
    if (now < first_line) {
      if (wake_.wait_until(lock, std::min(now + tick, first_line), stopping)) return;
      continue;
    }
    // On a terminal the line is fitted to its width, short of the last
    // column, so that it never wraps.
    const std::size_t width = redraw_ ? std::max<std::size_t>(terminal_width(fd_), 2) - 1 : 0;
    std::string line = progress_line(snapshot, width);
    // A line that cannot be written is shown no more; the run goes on.
    if (line != last_ && !show(line)) return;
    last_ = std::move(line);
    if (wake_.wait_for(lock, tick, stopping)) return;
  }
}

progress_snapshot progress_reporter::take_snapshot() {
  run_progress& p = progress_;
  progress_snapshot s;
  s.phase = p.phase.load(std::memory_order_relaxed);
  s.rule = p.rule.load(std::memory_order_relaxed);
  s.rules = p.rules.load(std::memory_order_relaxed);
  s.rows_derived = p.rows_derived.load(std::memory_order_relaxed);
  s.table_rows = p.table_rows.load(std::memory_order_relaxed);
  // The passes' work, from the positions done, shows between the ends of
  // the groups of passes that the count of passes waits for.
  const double passes =
      passes_scanning(p.positions_done.load(std::memory_order_relaxed), s.table_rows);
  s.passes_done =
      std::max(p.passes_done.load(std::memory_order_relaxed), static_cast<std::uint64_t>(passes));
  const std::uint64_t table = p.tables.load(std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(p.name_mutex);
    s.table = p.table_name;
  }
  if (s.phase != run_phase::ordering || s.passes_done == 0) return s;
  const std::uint64_t exchanges = p.exchanges_done.load(std::memory_order_relaxed);
  if (table != estimated_table_) {
    estimated_table_ = table;
    estimate_ = ordering_estimate(s.table_rows);
  }
  s.seconds_left =
      estimate_.seconds_left(std::chrono::duration<double>(clock::now() - start_).count(),
                             std::max(passes, static_cast<double>(s.passes_done)), exchanges);
  return s;
}

bool progress_reporter::show(const std::string& line) {
  if (!redraw_) return write_all(fd_, (line + "\n").data(), line.size() + 1) == 0;
  const std::string text = "\r" + line + "\x1b[K";
  if (!begin_progress_write()) return false;
  drawn_ = true;
  set_signal_progress_line(fd_);
  const bool written = write_all(fd_, text.data(), text.size()) == 0;
  end_progress_write();
  if (written) return true;
  drawn_ = false;
  set_signal_progress_line(-1);
  return false;
}

}  // namespace relcalc
