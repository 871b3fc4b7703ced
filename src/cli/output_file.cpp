// Writing the output in a temporary file until the run succeeds, then
// flushing it to the disk and putting it in place. This file's external
// interface is just output_file (output_file.h).
#include "output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "files.h"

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

// The name part of `path`, cut to kMaxNameInTemp bytes.
std::string short_base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1, kMaxNameInTemp);
}

// The mkostemp pattern of a hidden file beside `target`.
std::string temp_pattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  return dir + "." + short_base_name(target) + ".XXXXXX";
}

// The mkostemp pattern of a file in $TMPDIR (or /tmp) for `target`.
std::string tmpdir_pattern(const std::string& target) {
  return temp_directory() + "/relcalc-" + short_base_name(target) + ".XXXXXX";
}

// Keeps the signals that end a run blocked while it lives, so that a copy
// over the output is not cut short and its temporary file not removed.
class signals_blocked {
 public:
  signals_blocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  signals_blocked(const signals_blocked&) = delete;
  signals_blocked& operator=(const signals_blocked&) = delete;
  ~signals_blocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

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
  prepare_signals();
  bool in_place;
  if (make_temp(temp_pattern(target_path_))) {
    // The new file gets the owner and group that a rename would give the
    // output; a rename would also leave the other hard links on the old file.
    struct stat temp;
    if (fstat(fd_, &temp) != 0) return false;
    in_place = exists && (st.st_nlink > 1 || temp.st_uid != st.st_uid || temp.st_gid != st.st_gid);
  } else {
    if (!exists || (errno != EACCES && errno != EPERM)) return false;
    if (!make_temp(tmpdir_pattern(target_path_))) return false;
    in_place = true;
  }
  if (!in_place) return true;
  target_fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (target_fd_ >= 0) return true;
  int err = errno;
  discard();
  errno = err;
  return false;
}

bool output_file::make_temp(const std::string& pattern) {
  std::string path = pattern;
  fd_ = make_temp_file(path);
  if (fd_ < 0) return false;
  owns_fd_ = true;
  temp_path_ = std::move(path);
  pending_temp_path = temp_path_.c_str();
  return true;
}

bool output_file::commit() {
  if (!owns_fd_) {
    errno = sync_file(fd_);
    return errno == 0;
  }
  const bool in_place = target_fd_ >= 0;
  const bool renamed = !temp_path_.empty() && !in_place;
  bool ok = !renamed || fchmod(fd_, mode_) == 0;
  int err = ok ? sync_file(fd_) : errno;
  ok = err == 0;
  if (ok && in_place) {
    ok = copy_in_place();
    err = errno;
  }
  if (::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  owns_fd_ = false;
  fd_ = -1;
  if (ok && renamed) {
    ok = rename(temp_path_.c_str(), target_path_.c_str()) == 0;
    if (ok) {
      pending_temp_path = nullptr;
      temp_path_.clear();
    }
    err = ok ? sync_directory(target_path_) : errno;
    ok = err == 0;
  }
  discard();
  errno = err;
  return ok;
}

bool output_file::copy_in_place() {
  // 1. Until the output is truncated, a failure leaves it as it was and the
  //    temporary file is removed as after any failed run.
  // 2. From the truncation on, a failure leaves the output incomplete; the
  //    temporary file then stays, named by kept_path(), since it is the only
  //    complete copy (already flushed to the disk by the caller).
  // 3. The signals that end a run are held off meanwhile: the handler would
  //    remove the temporary file, and the copy is short next to the run.
  signals_blocked blocked;
  if (lseek(fd_, 0, SEEK_SET) != 0 || ftruncate(target_fd_, 0) != 0) return false;
  int err = copy_all(fd_, target_fd_);
  if (err == 0) err = sync_file(target_fd_);
  bool ok = err == 0;
  if (::close(target_fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  target_fd_ = -1;
  if (!ok) {
    pending_temp_path = nullptr;
    kept_path_ = std::move(temp_path_);
    temp_path_.clear();
  }
  errno = err;
  return ok;
}

void output_file::discard() {
  if (owns_fd_) ::close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  if (target_fd_ >= 0) ::close(target_fd_);
  target_fd_ = -1;
  pending_temp_path = nullptr;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace relcalc
