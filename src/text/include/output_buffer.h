// The output of a run, collected and written in large blocks to a file
// descriptor or to memory. This file's external interface is just
// output_buffer.
#ifndef RELCALC_OUTPUT_BUFFER_H_
#define RELCALC_OUTPUT_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace relcalc {

// Collects output bytes and writes them in blocks of kBlock bytes. After a
// failed write it drops everything and keeps the error instead of throwing.
// Invariant: pending_ holds the bytes not yet handed to the target, fewer than
// kBlock between calls, and handed_ counts those handed to it so far.
class output_buffer {
 public:
  // Writes to the open file descriptor `fd`, which the caller owns.
  explicit output_buffer(int fd);
  // Appends to `*target`, which must outlive the buffer.
  explicit output_buffer(std::string* target);
  // Drops every byte: for a run that only looks into the input.
  output_buffer() : fd_(-1), target_(nullptr) {}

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
  // Hands every pending byte to the target; a failure shows in error().
  void flush();

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

  // The number of bytes appended so far, handed to the target or pending.
  std::size_t size() const { return handed_ + pending_.size(); }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  int fd_;
  std::string* target_;
  std::string pending_;
  std::size_t handed_ = 0;
  int error_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_OUTPUT_BUFFER_H_
