// Holding a conversion's input so that it can be read twice. This file's
// external interface is just import_source (import_source.h).
#include "import_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace relcalc {

namespace {

// Makes an input readable twice by giving it a seekable descriptor. A regular file is used in
// place from its current offset; other input, such as a pipe, is first copied in blocks to an
// unlinked temporary file. Calls report failure as an errno, 0 meaning success, and rewind relies
// on the descriptor that a successful take has set.
constexpr std::size_t kCopyBlock = 1 << 20;

// Writes all of buf[0, n) to `fd`; returns 0 or an errno.
int write_all(int fd, const char* buf, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, buf, n);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes becomes EIO, since retrying it could loop forever.
    if (w <= 0) return w < 0 ? errno : EIO;
    buf += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace

import_source::~import_source() {
  if (owns_fd_) ::close(fd_);
}

int import_source::take(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) {
    // A descriptor handed over at offset 100 is later rewound to 100, not to 0.
    start_ = lseek(fd, 0, SEEK_CUR);
    if (start_ < 0) return errno;
    fd_ = fd;
    return 0;
  }
  return copy_to_temp(fd);
}

int import_source::copy_to_temp(int from) {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/relcalc-import-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  // Set ahead so that early returns from mkstemp or write_all blame the copy; a read error clears
  // it.
  copy_failed_ = true;
  int temp = mkstemp(name.data());
  if (temp < 0) return errno;
  unlink(name.data());
  fd_ = temp;
  owns_fd_ = true;
  std::vector<char> buf(kCopyBlock);
  for (;;) {
    ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      copy_failed_ = false;
      return errno;
    }
    if (n == 0) break;
    if (int err = write_all(temp, buf.data(), static_cast<std::size_t>(n)); err != 0) return err;
  }
  copy_failed_ = false;
  return rewind();
}

int import_source::rewind() { return lseek(fd_, start_, SEEK_SET) < 0 ? errno : 0; }

}  // namespace relcalc
