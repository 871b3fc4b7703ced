// Byte streams of one run: the input read line by line, the output written
// through a buffer. Both work on a file descriptor or on memory, and both
// record the first system error instead of throwing.
#ifndef RELCALC_STREAM_H_
#define RELCALC_STREAM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// Splits an input into lines. A line ends at a line feed; a carriage return
// directly before the line feed belongs to the line end. Invariant: the bytes
// in buf_[begin_, end_) are read but not yet handed out as lines.
class line_reader {
 public:
  // Reads from the open file descriptor `fd`, which the caller owns.
  explicit line_reader(int fd);
  // Reads from `data`, which must outlive the reader.
  explicit line_reader(std::string_view data);

  // Sets `line` to the next line and returns true, or returns false at the
  // end of the input or after a read error. `line` stays valid until the
  // next call.
  bool next(std::string_view& line);

  // The errno of the first failed read, or 0.
  int error() const { return error_; }

 private:
  bool fill();

  int fd_;
  std::string_view memory_;
  std::vector<char> buf_;
  std::size_t begin_ = 0;
  std::size_t scanned_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

// Collects output bytes and writes them in large blocks. After a failed write
// it drops everything and keeps the error.
class output_buffer {
 public:
  // Writes to the open file descriptor `fd`, which the caller owns.
  explicit output_buffer(int fd);
  // Appends to `*target`, which must outlive the buffer.
  explicit output_buffer(std::string* target);

  // Appends `text`.
  void write(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kBlock) flush();
  }
  // Appends one byte.
  void put(char c) {
    pending_.push_back(c);
    if (pending_.size() >= kBlock) flush();
  }
  // Hands every pending byte to the target; returns false if any write failed.
  bool flush();

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  int fd_;
  std::string* target_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_STREAM_H_
