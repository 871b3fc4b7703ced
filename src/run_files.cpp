// Opening the input, telling whether two paths name one file, and writing
// the output beside its final name until the run succeeds. This file's
// external interface is open_input, is_same_file and output_file
// (run_files.h).
#include "run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace relcalc {

namespace {

// The longest symbolic-link chain followed before giving up, as the kernel's
// own limit for path lookup.
constexpr int kMaxLinks = 40;

// The longest part of the output's name kept in the temporary file's name, so
// that the temporary name stays within the file system's name limit.
constexpr std::size_t kMaxNameInTemp = 200;

// The temporary file of the output being written, for the signal handler.
std::atomic<const char*> pending_temp_path{nullptr};

// Removes the temporary file, then dies of the signal as if unhandled.
extern "C" void remove_temp_and_die(int sig) {
  const char* path = pending_temp_path.load();
  if (path != nullptr) unlink(path);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Makes the signals that end a run remove the temporary file first; a signal
// the caller ignores stays ignored. A write beyond the file size limit then
// fails with EFBIG, which is reported, instead of ending the run.
void prepare_signals() {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    if (std::signal(sig, remove_temp_and_die) == SIG_IGN) std::signal(sig, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// The file a path finally names: where the path is a symbolic link, the end
// of its chain of links, which need not exist yet; else the path itself.
std::string resolve_link(std::string path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) return path;
    std::string next(target, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
    path = std::move(next);
  }
  return path;
}

unsigned new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// The mkostemp pattern of a hidden file beside `target`.
std::string temp_pattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, base) + "." + target.substr(base, kMaxNameInTemp) + ".XXXXXX";
}

}  // namespace

int open_input(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) return fd;
  ::close(fd);
  errno = err;
  return -1;
}

bool is_same_file(int fd, const std::string& path) {
  struct stat a, b;
  if (fstat(fd, &a) != 0) return false;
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
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    owns_fd_ = fd_ >= 0;
    return owns_fd_;
  }
  if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  target_path_ = resolve_link(path);
  mode_ = exists ? (st.st_mode & 07777) : new_file_mode();
  std::string pattern = temp_pattern(target_path_);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  prepare_signals();
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  owns_fd_ = true;
  temp_path_ = name.data();
  pending_temp_path = temp_path_.c_str();
  return true;
}

bool output_file::commit() {
  if (!owns_fd_) return true;
  int fd = fd_;
  fd_ = -1;
  owns_fd_ = false;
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
  if (ok) {
    pending_temp_path = nullptr;
    temp_path_.clear();
  }
  discard();
  errno = err;
  return ok;
}

void output_file::discard() {
  if (owns_fd_) ::close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  pending_temp_path = nullptr;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace relcalc
