// Collecting output and writing it in large blocks, keeping the first
// error. This file's external interface is just output_buffer
// (output_buffer.h).
#include "output_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace relcalc {

output_buffer::output_buffer(int fd) : fd_(fd), target_(nullptr) {
  pending_.reserve(kBlock + 4096);
}

output_buffer::output_buffer(std::string* target) : fd_(-1), target_(target) {}

void output_buffer::flush() {
  if (target_ != nullptr) {
    target_->append(pending_);
    pending_.clear();
    return;
  }
  const char* p = pending_.data();
  std::size_t left = error_ == 0 ? pending_.size() : 0;
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  pending_.clear();
}

}  // namespace relcalc
