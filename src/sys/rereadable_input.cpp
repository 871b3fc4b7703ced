// Holding an input so that it can be read twice. This file's external
// interface is just rereadable_input (rereadable_input.h).
#include "rereadable_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files.h"

namespace relcalc {

rereadable_input::~rereadable_input() {
  if (owns_fd_) ::close(fd_);
}

int rereadable_input::take(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) {
    start_ = lseek(fd, 0, SEEK_CUR);
    if (start_ < 0) return errno;
    fd_ = fd;
    return 0;
  }
  return copy_to_temp(fd);
}

int rereadable_input::copy_to_temp(int from) {
  std::string path = temp_directory() + "/relcalc-input-XXXXXX";
  copy_failed_ = true;
  int temp = make_temp_file(path);
  if (temp < 0) return errno;
  unlink(path.c_str());
  fd_ = temp;
  owns_fd_ = true;
  if (int err = copy_all(from, temp, &copy_failed_); err != 0) return err;
  return rewind();
}

int rereadable_input::rewind() { return lseek(fd_, start_, SEEK_SET) < 0 ? errno : 0; }

}  // namespace relcalc
