// Formatting a run's progress as one line, and the reporter thread that
// redraws it. This file's external interface is progress_line and
// progress_reporter (progress_reporter.h).
#include "progress_reporter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <system_error>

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

// Writes all of `text` to `fd`; a failure is dropped, as a progress line is
// no part of the run's result.
void put_text(int fd, const std::string& text) { (void)write_all(fd, text.data(), text.size()); }

}  // namespace

double ordering_share(std::uint64_t passes, std::uint64_t rows) {
  if (rows < 2) return 1;
  const double n = static_cast<double>(rows), p = static_cast<double>(std::min(passes, rows - 1));
  return (p * (n - 1) - p * (p - 1) / 2) / (n * (n - 1) / 2);
}

std::string progress_line(const progress_snapshot& s) {
  std::string line = "relcalc: ";
  switch (s.phase) {
    case run_phase::idle:
      line.append("starting");
      return line;
    case run_phase::reading:
      line.append("reading the input");
      return line;
    case run_phase::rules:
      line.append("rule ").append(std::to_string(s.rule)).append(" of ");
      line.append(std::to_string(s.rules)).append(", ");
      line.append(std::to_string(s.rows_derived)).append(" rows derived");
      return line;
    case run_phase::ordering:
      break;
  }
  line.append("ordering ").append(s.table).append(", ");
  line.append(std::to_string(s.table_rows)).append(" rows");
  if (s.passes_done == 0) return line;
  const auto percent = static_cast<unsigned>(ordering_share(s.passes_done, s.table_rows) * 100);
  line.append(": pass ").append(std::to_string(s.passes_done)).append(" of ");
  line.append(std::to_string(s.table_rows - 1)).append(", ");
  line.append(std::to_string(percent)).append("%");
  if (s.seconds_left >= 0)
    line.append(", about ").append(duration_text(s.seconds_left)).append(" left");
  return line;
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
  if (drawn_) put_text(fd_, "\r\x1b[K");
  drawn_ = false;
}

void progress_reporter::report() {
  const clock::duration tick = redraw_ ? clock::duration(std::chrono::milliseconds(100))
                                       : clock::duration(std::chrono::seconds(1));
  std::unique_lock<std::mutex> lock(mutex_);
  auto stopping = [this] { return stopping_; };
  if (wake_.wait_until(lock, start_ + std::chrono::seconds(1), stopping)) return;
  for (;;) {
    std::string line = progress_line(take_snapshot());
    if (line != last_) show(line);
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
  s.passes_done = p.passes_done.load(std::memory_order_relaxed);
  const std::uint64_t table = p.tables.load(std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(p.name_mutex);
    s.table = p.table_name;
  }
  if (s.phase != run_phase::ordering || s.passes_done == 0) return s;
  // The time left at the pace since this ordering was first seen.
  const double share = ordering_share(s.passes_done, s.table_rows);
  const clock::time_point now = clock::now();
  if (table != estimated_table_) {
    estimated_table_ = table;
    estimate_start_ = now;
    estimate_share_ = share;
    return s;
  }
  const double seconds = std::chrono::duration<double>(now - estimate_start_).count();
  if (seconds >= 1 && share > estimate_share_)
    s.seconds_left = seconds * (1 - share) / (share - estimate_share_);
  return s;
}

void progress_reporter::show(const std::string& line) {
  std::string text;
  if (!redraw_) {
    text.append(line).append("\n");
    put_text(fd_, text);
    return;
  }
  // The line is cut to the terminal's width, so that it never wraps.
  const std::size_t width = terminal_width(fd_);
  text.append("\r").append(line, 0, width > 1 ? width - 1 : 0).append("\x1b[K");
  put_text(fd_, text);
  drawn_ = true;
}

}  // namespace relcalc
