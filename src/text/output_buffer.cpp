// Collecting output and writing it in large blocks, keeping the first
// error. This file's external interface is just output_buffer
// (output_buffer.h).
#include "output_buffer.h"

#include "files.h"

namespace relcalc {

output_buffer::output_buffer(int fd) : fd_(fd), target_(nullptr) {
  pending_.reserve(kBlock + 4096);
}

output_buffer::output_buffer(std::string* target) : fd_(-1), target_(target) {}

void output_buffer::flush() {
  handed_ += pending_.size();
  if (target_ != nullptr) {
    target_->append(pending_);
    pending_.clear();
    return;
  }
  if (fd_ >= 0 && error_ == 0) error_ = write_all(fd_, pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace relcalc
