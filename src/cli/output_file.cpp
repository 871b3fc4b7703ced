// Writing the output in a temporary file until the run succeeds, then
// flushing it to the disk and putting it in place. This file's external
// interface is just output_file (output_file.h).
#include "output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "ending_signals.h"
#include "file_attributes.h"
#include "files.h"

namespace relcalc {

namespace {

// The longest symbolic-link chain followed before giving up, as the kernel's
// own limit for path lookup.
constexpr int kMaxLinks = 40;

// The longest part of the output's name kept in the temporary file's name, so
// that the temporary name stays within the file system's name limit.
constexpr std::size_t kMaxNameInTemp = 200;

// The mode a program asks for when it creates a file for the user to read
// and write: the kernel takes the umask away, or applies a default ACL.
constexpr unsigned kNewFileMode = 0666;

// The mode of a temporary file that is to get an existing output's mode.
constexpr unsigned kPrivateMode = 0600;

// How often a run waiting for another's lock looks again, and after how long
// it says that it waits.
constexpr auto kLockPoll = std::chrono::milliseconds(20);
constexpr auto kLockNotice = std::chrono::seconds(1);

// The directory part of `path`: "." for a bare name, "/" for the root.
std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The name part of `path`, cut to kMaxNameInTemp bytes.
std::string short_base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1, kMaxNameInTemp);
}

// The temp_name pattern of a hidden file beside `target`.
std::string temp_pattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  return dir + "." + short_base_name(target) + ".XXXXXX";
}

// True when the directory holding `path` is sticky and world-writable, and
// `owner` is neither the caller nor the directory's owner: where the
// kernel's protected-symlinks rule refuses to follow a link of that owner,
// and its protected-regular rule to open such a file for creation.
bool protected_in_sticky_directory(const std::string& path, uid_t owner) {
  struct stat dir;
  if (stat(directory_of(path).c_str(), &dir) != 0) return false;
  const bool sticky_and_shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return sticky_and_shared && owner != geteuid() && owner != dir.st_uid;
}

// Follows the chain of symbolic links that begins at `path` (a link when
// looked at) to the name it ends at, setting `target` to it and `exists` and
// `st` to what lstat says of it. Returns 0 or an errno: EACCES for a link
// that protected_in_sticky_directory refuses, ELOOP for too long a chain.
int follow_links(const std::string& path, std::string& target, bool& exists, struct stat& st) {
  std::string at = path;
  struct stat link;
  if (lstat(at.c_str(), &link) != 0) return errno;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    if (protected_in_sticky_directory(at, link.st_uid)) return EACCES;
    char text[PATH_MAX];
    ssize_t n = readlink(at.c_str(), text, sizeof text);
    if (n < 0) return errno;
    if (n == 0 || static_cast<std::size_t>(n) == sizeof text) return ENAMETOOLONG;
    std::string next(text, static_cast<std::size_t>(n));
    std::size_t slash = at.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next.insert(0, at, 0, slash + 1);
    at = std::move(next);
    if (lstat(at.c_str(), &link) != 0) {
      if (errno != ENOENT) return errno;
      target = at;
      exists = false;
      return 0;
    }
    if (!S_ISLNK(link.st_mode)) {
      target = at;
      exists = true;
      st = link;
      return 0;
    }
  }
  return ELOOP;
}

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `a` and `b` are the same name in the same directory.
bool same_place(const std::string& a, const std::string& b) {
  struct stat dir_a, dir_b;
  return short_base_name(a) == short_base_name(b) && stat(directory_of(a).c_str(), &dir_a) == 0 &&
         stat(directory_of(b).c_str(), &dir_b) == 0 && same_inode(dir_a, dir_b);
}

}  // namespace

output_file::~output_file() { discard(); }

void output_file::set_lock_wait(double seconds, std::function<void()> notice) {
  lock_timeout_ = seconds;
  lock_notice_ = std::move(notice);
}

bool output_file::open(const std::string& path) {
  // A descriptor keeps the position and append mode its caller gave it.
  const int stream = path == "-" ? STDOUT_FILENO : descriptor_named(path);
  if (stream >= 0) {
    if (fcntl(stream, F_GETFD) < 0) return open_failed(EBADF);
    fd_ = stream;
    known_ = fstat(stream, &identity_) == 0 && S_ISREG(identity_.st_mode);
    return true;
  }
  if (path.empty()) return open_failed(ENOENT);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? open_new(path) : open_failed(errno);
  if (!replace_) return open_failed(EEXIST);
  if (!S_ISLNK(st.st_mode)) return open_existing(path, st);
  std::string target;
  bool exists = false;
  if (int err = follow_links(path, target, exists, st); err != 0) return open_failed(err);
  // A link whose text does not lead where the kernel goes, such as
  // /proc/self/fd/5 of a deleted file ("name (deleted)"), is never followed
  // by its text: the kernel's file is written instead.
  struct stat kernel;
  if (stat(path.c_str(), &kernel) != 0) {
    if (errno != ENOENT || exists) return open_failed(errno);
  } else if (!exists || !same_inode(kernel, st)) {
    return open_as_kernel_does(path, kernel);
  }
  return exists ? open_existing(target, st) : open_new(target);
}

bool output_file::is_same_file(int fd) const {
  struct stat st;
  return known_ && fstat(fd, &st) == 0 && same_inode(st, identity_);
}

bool output_file::names_same_file(const std::string& path) const {
  struct stat st;
  if (path == "-") return known_ && fstat(STDOUT_FILENO, &st) == 0 && same_inode(st, identity_);
  if (stat(path.c_str(), &st) == 0) return known_ && same_inode(st, identity_);
  if (errno != ENOENT || known_ || target_path_.empty()) return false;
  // A name not there yet, or a link to one: where it would be created.
  std::string place = path;
  bool exists = false;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      follow_links(path, place, exists, st) != 0)
    return false;
  return same_place(place, target_path_);
}

bool output_file::open_new(const std::string& target) {
  target_path_ = target;
  new_file_ = true;
  return make_temp(temp_pattern(target), kNewFileMode);
}

bool output_file::open_existing(const std::string& path, const struct stat& st) {
  identity_ = st;
  known_ = true;
  if (S_ISDIR(st.st_mode)) return open_failed(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    owns_fd_ = fd_ >= 0;
    return owns_fd_ || open_failed(errno);
  }
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return open_failed(errno);
  target_path_ = path;
  mode_ = st.st_mode & 07777;
  bool in_place;
  if (make_temp(temp_pattern(path), kPrivateMode)) {
    // The new file gets the owner and group that a rename would give the
    // output; a rename would also leave the other hard links on the old
    // file, and drop what of its attributes cannot be carried over.
    struct stat temp;
    if (fstat(fd_, &temp) != 0) return open_failed(errno);
    in_place = st.st_nlink > 1 || temp.st_uid != st.st_uid || temp.st_gid != st.st_gid ||
               !copy_attributes(path, fd_);
  } else {
    if (error_ != EACCES && error_ != EPERM) return false;
    error_ = 0;
    if (!make_temp(temp_directory() + "/relcalc-" + short_base_name(path) + ".XXXXXX",
                   kPrivateMode)) {
      failed_dir_ = temp_directory();
      return false;
    }
    in_place = true;
  }
  return !in_place || open_in_place(path, st);
}

bool output_file::open_as_kernel_does(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return open_existing(path, st);
  identity_ = st;
  known_ = true;
  target_path_ = path;
  if (!make_temp(temp_directory() + "/relcalc-" + short_base_name(path) + ".XXXXXX",
                 kPrivateMode)) {
    failed_dir_ = temp_directory();
    return false;
  }
  target_fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat opened;
  if (target_fd_ >= 0 && fstat(target_fd_, &opened) == 0 && same_inode(opened, st)) return true;
  int err = target_fd_ < 0 ? errno : EAGAIN;
  discard();
  return open_failed(err);
}

bool output_file::open_in_place(const std::string& path, const struct stat& st) {
  int err = EACCES;
  if (!protected_in_sticky_directory(path, st.st_uid)) {
    // The file is the one looked at, or another has taken its name since:
    // then nothing is written to it.
    target_fd_ = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (target_fd_ >= 0 && fstat(target_fd_, &opened) == 0 && same_inode(opened, st)) return true;
    err = target_fd_ < 0 ? errno : EAGAIN;
  }
  discard();
  return open_failed(err);
}

// The name is chosen and given to the signals' handler before the file is
// created, so that no signal can leave it behind; the signals wait for the
// one call that creates it, so that the handler never removes another's file
// that had the name first.
bool output_file::make_temp(const std::string& pattern, unsigned mode) {
  prepare_ending_signals();
  constexpr int kTries = 100;
  for (int tries = 1;; ++tries) {
    temp_path_ = temp_name(pattern);
    deferred_ending_signals deferred;
    add_signal_temp_file(temp_path_.c_str());
    fd_ = create_new_file(temp_path_, mode);
    if (fd_ >= 0) break;
    const int err = errno;
    remove_signal_temp_file(temp_path_.c_str());
    temp_path_.clear();
    if (err != EEXIST || tries == kTries) return open_failed(err);
  }
  owns_fd_ = true;
  return true;
}

int output_file::lock_target() {
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  for (;;) {
    if (flock(target_fd_, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (lock_timeout_ >= 0 && waited >= std::chrono::duration<double>(lock_timeout_)) {
      lock_timed_out_ = true;
      return EWOULDBLOCK;
    }
    if (!told && waited >= kLockNotice) {
      told = true;
      if (lock_notice_) lock_notice_();
    }
    const struct timespec pause = {0, std::chrono::nanoseconds(kLockPoll).count()};
    nanosleep(&pause, nullptr);
  }
}

output_file::outcome output_file::commit() {
  if (!owns_fd_) {
    int err = sync_file(fd_);
    return err == 0 ? last_ = outcome::replaced : failed(err);
  }
  if (temp_path_.empty()) {
    int err = sync_file(fd_);
    if (::close(fd_) != 0 && err == 0) err = errno;
    owns_fd_ = false;
    fd_ = -1;
    return err == 0 ? last_ = outcome::replaced : failed(err);
  }
  return target_fd_ >= 0 ? commit_in_place() : commit_renamed();
}

output_file::outcome output_file::commit_renamed() {
  int err = new_file_ || fchmod(fd_, mode_) == 0 ? sync_file(fd_) : errno;
  if (err != 0) return failed(err);
  // The commit point.
  hold_ending_signals();
  err = replace_ ? rename(temp_path_.c_str(), target_path_.c_str()) == 0 ? 0 : errno
                 : rename_no_replace(temp_path_, target_path_);
  if (err != 0) {
    release_ending_signals();
    // A file that may not be renamed over, such as a mount point or a file
    // bound from another file system, is written in place instead.
    if ((err == EBUSY || err == EXDEV) && known_ && open_in_place(target_path_, identity_))
      return commit_in_place();
    return failed(err);
  }
  ::close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  remove_signal_temp_file(temp_path_.c_str());
  temp_path_.clear();
  err = sync_directory(target_path_);
  if (err == 0) return last_ = outcome::replaced;
  error_ = err;
  return last_ = outcome::not_durable;
}

// Copying the temporary file over the output, which stays one inode with its
// names, owner and attributes:
// 1. Before the first byte of the output is overwritten, everything that can
//    fail without harm is done: the temporary file and its directory are
//    flushed, so that from then on it survives a crash or SIGKILL part way
//    through the copy; the output is locked, so that a second run waits for
//    this one to finish; and the space of its new size is reserved without
//    changing its size, so that a full disk fails here. A failure or a signal
//    cuts it back to its size, which gives back what was reserved beyond it,
//    and leaves the output as it was.
// 2. Then the commit point: the signals that end a run are held off, and the
//    temporary file is no longer removed on a failure, since from the first
//    overwritten byte on it is the only complete copy.
// 3. The output is overwritten from its start and only then cut to the new
//    size, so that the old data is never truncated away before the new data
//    stands in its place.
output_file::outcome output_file::commit_in_place() {
  int err = sync_file(fd_);
  if (err == 0) err = sync_directory(temp_path_);
  if (err == 0) err = lock_target();
  struct stat old {};
  if (err == 0 && fstat(target_fd_, &old) != 0) err = errno;
  const off_t size = err == 0 ? lseek(fd_, 0, SEEK_END) : 0;
  if (err == 0 && size < 0) err = errno;
  bool reserving = false;
  if (err == 0 && size > 0) {
    reserving = true;
    set_signal_truncation(target_fd_, old.st_size);
    err = reserve_space(target_fd_, size);
  }
  if (err == 0 && (lseek(fd_, 0, SEEK_SET) != 0 || lseek(target_fd_, 0, SEEK_SET) != 0))
    err = errno;
  if (err != 0) {
    if (reserving) {
      [[maybe_unused]] int ignored = ftruncate(target_fd_, old.st_size);
    }
    set_signal_truncation(-1, 0);
    return failed(err);
  }

  hold_ending_signals();
  set_signal_truncation(-1, 0);
  remove_signal_temp_file(temp_path_.c_str());
  kept_path_ = std::move(temp_path_);
  temp_path_.clear();
  err = copy_all(fd_, target_fd_);
  if (err == 0 && ftruncate(target_fd_, size) != 0) err = errno;
  if (err != 0) {
    error_ = err;
    return last_ = outcome::incomplete;
  }
  err = sync_file(target_fd_);
  if (::close(target_fd_) != 0 && err == 0) err = errno;
  target_fd_ = -1;
  if (err != 0) {
    error_ = err;
    return last_ = outcome::not_durable;
  }
  unlink(kept_path_.c_str());
  kept_path_.clear();
  discard();
  return last_ = outcome::replaced;
}

bool output_file::open_failed(int err) {
  error_ = err;
  last_ = outcome::failed;
  return false;
}

output_file::outcome output_file::failed(int err) {
  error_ = err;
  return last_ = outcome::failed;
}

int output_file::fail(const program_messages& messages, const std::string& shown) const {
  std::string reason = std::strerror(error_);
  if (lock_timed_out_) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", lock_timeout_);
    reason = std::string("another relcalc was still writing it after ") + seconds +
             (lock_timeout_ == 1 ? " second" : " seconds") + " (--lock-timeout); left as it was";
  }
  if (!failed_dir_.empty())
    return messages.fail(shown_path(failed_dir_),
                         "cannot hold the temporary file for " + shown + ": " + reason);
  if (last_ == outcome::incomplete)
    reason +=
        "; " + shown + " may be incomplete, the complete output is in " + shown_path(kept_path_);
  if (last_ == outcome::not_durable) {
    reason += "; " + shown + " was replaced but may not survive a crash";
    if (!kept_path_.empty()) reason += ", the complete output is also in " + shown_path(kept_path_);
  }
  return messages.fail(shown, reason);
}

void output_file::discard() {
  if (owns_fd_) ::close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  if (target_fd_ >= 0) ::close(target_fd_);
  target_fd_ = -1;
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    remove_signal_temp_file(temp_path_.c_str());
  }
  temp_path_.clear();
}

}  // namespace relcalc
