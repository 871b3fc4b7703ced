// Whole-file writing, copying, temporary files, flushing to the disk, and
// opening the input, and telling what a path names. This file's external
// interface is write_all, copy_all, temp_directory, make_temp_file, sync_file,
// sync_directory, open_input, standard_stream_of and is_same_file (files.h).
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace relcalc {

namespace {

// The block size of copy_all.
constexpr std::size_t kCopyBlock = 1 << 20;

}  // namespace

// A write may take only part of the data, so each pass moves on by what was taken; with n == 0
// nothing is called.
int write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t written = ::write(fd, data, n);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno and would otherwise loop for ever, so it becomes EIO.
    if (written <= 0) return written < 0 ? errno : EIO;
    data += written;
    n -= static_cast<std::size_t>(written);
  }
  return 0;
}

int copy_all(int from, int to, bool* write_failed) {
  // Cleared first, so a caller that preset it to true sees false after success or a read error.
  if (write_failed != nullptr) *write_failed = false;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (int err = write_all(to, block.data(), static_cast<std::size_t>(n)); err != 0) {
      if (write_failed != nullptr) *write_failed = true;
      return err;
    }
  }
}

std::string temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

int make_temp_file(std::string& path) {
  // mkostemp overwrites the X's in place and needs a terminated, writable buffer; `path` changes
  // only on success.
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) path = name.data();
  return fd;
}

// EINVAL is what fsync gives for a descriptor that has no flushing, so it counts as done.
int sync_file(int fd) { return fsync(fd) == 0 || errno == EINVAL ? 0 : errno; }

int sync_directory(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "a/b" gives "a", "/b" gives "/" rather than an empty name, and "b" gives ".".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int err = sync_file(fd);
  ::close(fd);
  return err;
}

int open_input(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // Opening a directory read-only succeeds, so it is refused here instead of at the first read.
  int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) return fd;
  ::close(fd);
  // Set after the close, which may itself change errno.
  errno = err;
  return -1;
}

int standard_stream_of(const std::string& path) {
  const std::string_view name(path);
  constexpr std::string_view kDevices[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int fd = 0; fd < 3; ++fd)
    if (name == kDevices[fd]) return fd;
  // Must outlive the loop below, which holds a view of it.
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (std::string_view dir : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                               std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    // Exactly one character may follow the directory: "/dev/fd/1" gives 1, while "/dev/fd/12"
    // falls through to -1.
    if (name.size() == dir.size() + 1 && name.starts_with(dir) && name.back() >= '0' &&
        name.back() <= '2')
      return name.back() - '0';
  }
  return -1;
}

bool is_same_file(int fd, const std::string& path) {
  struct stat a, b;
  if (fstat(fd, &a) != 0) return false;
  if (path == "-") {
    // Standard output that is a terminal or pipe never matches, even when `fd` is the same one.
    if (fstat(STDOUT_FILENO, &b) != 0 || !S_ISREG(b.st_mode)) return false;
  } else if (stat(path.c_str(), &b) != 0) {
    return false;
  }
  // An inode number is unique only within its device, so both must agree; stat follows symbolic
  // links, so a link matches its target.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace relcalc
