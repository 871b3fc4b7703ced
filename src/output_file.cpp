/*
 * Writes output so that a regular file is replaced only once its new content is complete: open
 * creates a temporary file beside the target, commit renames it over the target, and discard,
 * which the destructor also runs, removes it if no commit succeeded. Standard output and existing
 * targets that are not regular files, such as devices, are written directly. Failures to open or
 * commit leave the reason in errno.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace relcalc {

namespace {

// The file a path finally names: the target of a symbolic link, where it has
// one, else the path itself.
std::string resolve_link(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

unsigned new_file_mode() {
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives mode
  // 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

int open_input(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

bool is_same_file(int fd, const std::string& path) {
  struct stat a, b;
  if (fstat(fd, &a) != 0) return false;
  // Standard output counts only when it is a regular file, so input and output sharing a terminal
  // do not match.
  if (path == "-") {
    if (fstat(STDOUT_FILENO, &b) != 0 || !S_ISREG(b.st_mode)) return false;
  } else if (stat(path.c_str(), &b) != 0) {
    return false;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

output_file::~output_file() { discard(); }

bool output_file::open(const std::string& path) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    return true;
  }
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    owns_fd_ = fd_ >= 0;
    return owns_fd_;
  }
  // Renaming onto a symbolic link would replace the link and leave its target unchanged.
  target_path_ = resolve_link(path);
  mode_ = exists ? (st.st_mode & 07777) : new_file_mode();
  std::size_t slash = target_path_.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target_path_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_path_ : target_path_.substr(slash + 1);
  // The same directory keeps the rename within one file system: "out/a.txt" gives
  // "out/.a.txt.XXXXXX".
  std::string pattern = dir + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  owns_fd_ = true;
  temp_path_ = name.data();
  return true;
}

bool output_file::commit() {
  if (!owns_fd_) return true;
  int fd = fd_;
  // Giving up the descriptor here keeps discard below from closing it twice.
  fd_ = -1;
  owns_fd_ = false;
  // mkostemp creates the file with mode 0600, so the intended mode is set before the rename.
  bool ok = (temp_path_.empty() || fchmod(fd, mode_) == 0);
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && !temp_path_.empty() && rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) temp_path_.clear();
  discard();
  // Restored last because the unlink in discard may overwrite errno.
  errno = err;
  return ok;
}

void output_file::discard() {
  if (owns_fd_) ::close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace relcalc
