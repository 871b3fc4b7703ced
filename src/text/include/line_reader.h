// The input of a run split into lines, read from a file descriptor or from
// memory. This file's external interface is just line_reader.
#ifndef RELCALC_LINE_READER_H_
#define RELCALC_LINE_READER_H_

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace relcalc {

// Splits an input into lines. A line ends at a line feed; a carriage return
// directly before the line feed belongs to the line end. A read error ends the
// input and is kept instead of thrown. Invariant: the bytes in
// buf_[begin_, end_) are read but not yet handed out as lines, and those in
// buf_[begin_, scanned_) hold no line feed.
class line_reader {
 public:
  // Reads from the open file descriptor `fd`, which the caller owns.
  explicit line_reader(int fd);
  // Reads from `data`, which must outlive the reader.
  explicit line_reader(std::string_view data);

  // Sets `line` to the next line and returns true, or returns false at the
  // end of the input or after a read error. `line` stays valid until the
  // next call.
  bool next(std::string_view& line) {
    if (!take(line)) return false;
    ++lines_;
    if (watch_) watch_(line);
    return true;
  }

  // Hands every line that next() returns from now on to `watch` as well.
  void watch(std::function<void(std::string_view)> watch) { watch_ = std::move(watch); }

  // The errno of the first failed read, or 0.
  int error() const { return error_; }

  // The number of lines handed out so far: the line number of the last one.
  std::size_t lines_read() const { return lines_; }

 private:
  bool take(std::string_view& line);
  bool fill();

  int fd_;
  std::string_view memory_;
  std::vector<char> buf_;
  std::size_t begin_ = 0;
  std::size_t scanned_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  int error_ = 0;
  std::size_t lines_ = 0;
  std::function<void(std::string_view)> watch_;
};

}  // namespace relcalc

#endif  // RELCALC_LINE_READER_H_
