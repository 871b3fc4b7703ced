// Holding a conversion's input so that it can be read twice. This file's
// external interface is just import_source (import_source.h).
#include "import_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files.h"

namespace relcalc {

import_source::~import_source() {
  if (owns_fd_) ::close(fd_);
}

int import_source::take(int fd) {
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

int import_source::copy_to_temp(int from) {
  std::string path = temp_directory() + "/relcalc-import-XXXXXX";
  copy_failed_ = true;
  int temp = make_temp_file(path);
  if (temp < 0) return errno;
  unlink(path.c_str());
  fd_ = temp;
  owns_fd_ = true;
  if (int err = copy_all(from, temp, &copy_failed_); err != 0) return err;
  return rewind();
}

int import_source::rewind() { return lseek(fd_, start_, SEEK_SET) < 0 ? errno : 0; }

}  // namespace relcalc
