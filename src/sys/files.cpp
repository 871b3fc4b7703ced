// Whole-file writing, copying, temporary files, flushing to the disk, and
// opening the input, and telling what a path names. This file's external
// interface is write_all, copy_all, temp_directory, make_temp_file,
// temp_name, create_new_file, rename_no_replace, reserve_space, sync_file,
// sync_directory, open_input, descriptor_named and is_same_file (files.h).
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

namespace relcalc {

namespace {

// The block size of copy_all.
constexpr std::size_t kCopyBlock = 1 << 20;

// The longest symbolic-link chain followed before giving up, as the kernel's
// own limit for path lookup.
constexpr int kMaxLinks = 40;

// The descriptor number that `name` spells in decimal, or -1.
int descriptor_number(std::string_view name) {
  if (name.empty() || name.size() > 9) return -1;
  int n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The parts of `path` between its slashes, last first, empty ones left out.
std::vector<std::string> parts_last_first(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    std::size_t slash = path.rfind('/');
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty()) parts.emplace_back(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  }
  return parts;
}

// `path` with repeated slashes, "." parts and ".." parts taken out as text,
// without looking anything up.
std::string lexically_normal(std::string_view path) {
  std::vector<std::string> parts = parts_last_first(path);
  std::string normal;
  std::vector<std::size_t> starts;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (*part == ".") continue;
    if (*part == ".." && !starts.empty()) {
      normal.erase(starts.back());
      starts.pop_back();
      continue;
    }
    starts.push_back(normal.size());
    if (!normal.empty() || path[0] == '/') normal += '/';
    normal += *part;
  }
  return normal.empty() && !path.empty() && path[0] == '/' ? "/" : normal;
}

// The descriptor that `path`, without symbolic links, "." or ".." parts,
// names in this process's descriptor directory, or -1.
int descriptor_by_text(const std::string& path) {
  const std::string_view name(path);
  constexpr std::string_view kDevices[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int fd = 0; fd < 3; ++fd)
    if (name == kDevices[fd]) return fd;
  const std::string pid = std::to_string(getpid());
  const std::string own = "/proc/" + pid + "/fd/";
  const std::string thread = "/proc/" + pid + "/task/" + std::to_string(gettid()) + "/fd/";
  for (std::string_view dir :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own), std::string_view(thread)})
    if (name.starts_with(dir)) return descriptor_number(name.substr(dir.size()));
  return -1;
}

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

std::string temp_name(const std::string& pattern) {
  static std::atomic<std::uint64_t> calls{0};
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // splitmix64 of the time, the process and the call's number: a name that
  // another process is unlikely to choose at the same moment.
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                    (static_cast<std::uint64_t>(getpid()) << 40) ^ (calls++ * 0x9e3779b97f4a7c15u);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  x ^= x >> 31;
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = pattern;
  for (std::size_t k = name.size() - 6; k < name.size(); ++k, x /= sizeof kLetters - 1)
    name[k] = kLetters[x % (sizeof kLetters - 1)];
  return name;
}

int create_new_file(const std::string& path, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

int reserve_space(int fd, off_t size) {
#ifdef __linux__
  for (;;) {
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
  }
#else
  (void)fd;
  (void)size;
  return 0;
#endif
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

int descriptor_named(const std::string& path) {
  if (path.empty()) return -1;
  // The text alone, for a system without /proc.
  if (int fd = descriptor_by_text(lexically_normal(path)); fd >= 0) return fd;
  // The path's resolved prefix, "" for the root, and its parts yet to look
  // at.
  std::string at;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return -1;
    at = std::string_view(cwd) == "/" ? "" : cwd;
  }
  std::vector<std::string> parts = parts_last_first(path);
  for (int links = 0; !parts.empty();) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      at.erase(std::min(at.size(), at.rfind('/')));
      continue;
    }
    std::string next = at;
    next.append("/").append(part);
    if (int fd = descriptor_by_text(next); fd >= 0) return fd;
    struct stat st;
    if (lstat(next.c_str(), &st) != 0) return -1;
    if (!S_ISLNK(st.st_mode)) {
      at = std::move(next);
      continue;
    }
    char text[PATH_MAX];
    ssize_t n = readlink(next.c_str(), text, sizeof text);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof text || ++links > kMaxLinks) return -1;
    if (text[0] == '/') at.clear();
    for (std::string& link_part :
         parts_last_first(std::string_view(text, static_cast<std::size_t>(n))))
      parts.push_back(std::move(link_part));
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
