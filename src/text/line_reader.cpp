// Splitting a file descriptor's bytes or a text in memory into lines. This
// file's external interface is just line_reader (line_reader.h).
#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace relcalc {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

line_reader::line_reader(int fd) : fd_(fd) { buf_.resize(kReadBlock); }

line_reader::line_reader(std::string_view data) : fd_(-1), memory_(data) {}

// Moves the unread bytes to the front of the buffer, grows it when they fill
// it, and reads one more block. Returns false when nothing more can be read.
bool line_reader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    eof_ = true;
    return false;
  }
}

bool line_reader::take(std::string_view& line) {
  if (fd_ < 0) {
    if (memory_.empty()) return false;
    std::size_t nl = memory_.find('\n');
    if (nl == std::string_view::npos) {
      line = memory_;
      memory_ = {};
      return true;
    }
    line = memory_.substr(0, nl);
    memory_.remove_prefix(nl + 1);
  } else {
    if (buf_.empty()) return false;
    const char* nl = nullptr;
    for (;;) {
      nl = static_cast<const char*>(std::memchr(buf_.data() + scanned_, '\n', end_ - scanned_));
      if (nl != nullptr) break;
      scanned_ = end_;
      if (!fill()) break;
    }
    if (nl == nullptr) {
      if (begin_ == end_) {
        // The whole input is read: the buffer is given back.
        buf_ = std::vector<char>();
        begin_ = scanned_ = end_ = 0;
        return false;
      }
      line = std::string_view(buf_.data() + begin_, end_ - begin_);
      begin_ = scanned_ = end_;
      return true;
    }
    std::size_t stop = static_cast<std::size_t>(nl - buf_.data());
    line = std::string_view(buf_.data() + begin_, stop - begin_);
    begin_ = scanned_ = stop + 1;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace relcalc
