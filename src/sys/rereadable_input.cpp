// Holding an input so that it can be read twice. This file's external
// interface is just rereadable_input (rereadable_input.h).
#include "rereadable_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files.h"

namespace relcalc {

rereadable_input::~rereadable_input() {
  if (owns_fd_) ::close(fd_);
}

std::uint64_t rereadable_input::default_spool_limit() {
  struct statvfs fs;
  if (statvfs(temp_directory().c_str(), &fs) != 0) return UINT64_MAX;
  const std::uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * unit;
  const std::uint64_t margin = static_cast<std::uint64_t>(fs.f_blocks) * unit / 20;
  return free > margin ? free - margin : 0;
}

int rereadable_input::take(int fd, std::uint64_t limit) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) {
    start_ = lseek(fd, 0, SEEK_CUR);
    if (start_ < 0) return errno;
    fd_ = fd;
    return 0;
  }
  return copy_to_temp(fd, limit);
}

int rereadable_input::copy_to_temp(int from, std::uint64_t limit) {
  copy_failed_ = true;
  // A file without a name, where the system makes one: no signal can leave
  // it behind; else one removed from the directory at once.
  int temp = -1;
#ifdef O_TMPFILE
  temp = ::open(temp_directory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (temp < 0) {
    std::string path = temp_directory() + "/relcalc-input-XXXXXX";
    temp = make_temp_file(path);
    if (temp < 0) return errno;
    unlink(path.c_str());
  }
  fd_ = temp;
  owns_fd_ = true;
  constexpr std::size_t kBlock = 1 << 20;
  std::vector<char> block(kBlock);
  for (std::uint64_t copied = 0;;) {
    ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    copy_failed_ = false;
    if (n < 0) return errno;
    if (n == 0) break;
    copied += static_cast<std::uint64_t>(n);
    if (copied > limit) {
      over_limit_ = true;
      return EFBIG;
    }
    copy_failed_ = true;
    if (int err = write_all(temp, block.data(), static_cast<std::size_t>(n)); err != 0) return err;
  }
  copy_failed_ = false;
  return rewind();
}

int rereadable_input::rewind() { return lseek(fd_, start_, SEEK_SET) < 0 ? errno : 0; }

}  // namespace relcalc
