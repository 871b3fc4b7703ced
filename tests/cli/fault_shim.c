/* A test-only shim for LD_PRELOAD that forces the faults and races that a
   run's output must survive, each only when its variables are set:
   - FAULT_PLANT=PATH, FAULT_PLANT_TARGET=T: right after stat or lstat finds
     no PATH, a symbolic link PATH -> T appears, once (another user's move
     between a look at a name and its use);
   - FAULT_WRITE_PATH=PATH, FAULT_WRITE_AT=N, FAULT_WRITE_ERRNO=E (default
     ENOSPC): writes to the file PATH fail with E from offset N on, a write
     across N is cut there; with ENOSPC, fallocate and posix_fallocate beyond
     N fail too, as on a full disk, after reserving what they can up to N
     (growing the file as ext4 does, unless FALLOC_FL_KEEP_SIZE);
   - FAULT_SETXATTR=E: fsetxattr fails with E;
   - FAULT_RENAME_ERRNO=E: rename fails with E, renaming nothing (EBUSY for
     a mount point, EXDEV for a file bound from another file system);
   - FAULT_CREATE_TAKEN=N: the first N opens with O_CREAT and O_EXCL fail
     with EEXIST, as when another file took the name;
   - FAULT_SIGNAL=S, FAULT_SIGNAL_AFTER=rename, ftruncate, fallocate, create
     or write: the process sends itself signal S right after that call
     (write: to the file FAULT_WRITE_PATH; fallocate: either call of that
     name; create: an open with O_CREAT and O_EXCL, or mkostemp). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

/* The next definition of `name` after this shim's. */
static void* next_symbol(const char* name) { return dlsym(RTLD_NEXT, name); }

/* Whether `fd` is open on the file `path`. */
static int fd_names(int fd, const char* path) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return 0;
  target[n] = '\0';
  return strcmp(target, path) == 0;
}

static int int_variable(const char* name, int fallback) {
  const char* value = getenv(name);
  return value != NULL ? atoi(value) : fallback;
}

/* Plants the link of FAULT_PLANT when `path` is it and was not found. */
static void plant_after_miss(const char* path, int result) {
  static int planted;
  const char* plant = getenv("FAULT_PLANT");
  if (result == 0 || errno != ENOENT || planted || plant == NULL || strcmp(path, plant) != 0)
    return;
  planted = 1;
  int err = errno;
  if (symlink(getenv("FAULT_PLANT_TARGET"), plant) != 0) perror("fault_shim: symlink");
  errno = err;
}

static void signal_after(const char* call) {
  const char* after = getenv("FAULT_SIGNAL_AFTER");
  if (after != NULL && strcmp(after, call) == 0) kill(getpid(), int_variable("FAULT_SIGNAL", 0));
}

int stat(const char* path, struct stat* st) {
  int (*real)(const char*, struct stat*);
  void* symbol = next_symbol("stat");
  memcpy(&real, &symbol, sizeof real);
  int result = real(path, st);
  plant_after_miss(path, result);
  return result;
}

int lstat(const char* path, struct stat* st) {
  int (*real)(const char*, struct stat*);
  void* symbol = next_symbol("lstat");
  memcpy(&real, &symbol, sizeof real);
  int result = real(path, st);
  plant_after_miss(path, result);
  return result;
}

ssize_t write(int fd, const void* data, size_t n) {
  ssize_t (*real)(int, const void*, size_t);
  void* symbol = next_symbol("write");
  memcpy(&real, &symbol, sizeof real);
  const char* path = getenv("FAULT_WRITE_PATH");
  if (path != NULL && fd_names(fd, path)) {
    off_t at = lseek(fd, 0, SEEK_CUR);
    off_t limit = int_variable("FAULT_WRITE_AT", 0);
    if (at >= limit) {
      errno = int_variable("FAULT_WRITE_ERRNO", ENOSPC);
      return -1;
    }
    if (at + (off_t)n > limit) n = (size_t)(limit - at);
    ssize_t result = real(fd, data, n);
    signal_after("write");
    return result;
  }
  return real(fd, data, n);
}

/* The length of a reservation at `offset` of `length` bytes that reaches no
   further than FAULT_WRITE_AT on the file FAULT_WRITE_PATH, where the disk is
   full; `length` when the reservation fits. */
static off_t room_for(int fd, off_t offset, off_t length) {
  const char* path = getenv("FAULT_WRITE_PATH");
  off_t limit = int_variable("FAULT_WRITE_AT", 0);
  if (path == NULL || int_variable("FAULT_WRITE_ERRNO", ENOSPC) != ENOSPC || !fd_names(fd, path) ||
      offset + length <= limit)
    return length;
  return limit > offset ? limit - offset : 0;
}

int posix_fallocate(int fd, off_t offset, off_t length) {
  int (*real)(int, off_t, off_t);
  void* symbol = next_symbol("posix_fallocate");
  memcpy(&real, &symbol, sizeof real);
  off_t room = room_for(fd, offset, length);
  int result = ENOSPC;
  if (room == length)
    result = real(fd, offset, length);
  else if (room > 0)
    real(fd, offset, room);
  signal_after("fallocate");
  return result;
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
  int (*real)(int, int, off_t, off_t);
  void* symbol = next_symbol("fallocate");
  memcpy(&real, &symbol, sizeof real);
  off_t room = room_for(fd, offset, length);
  int result = -1;
  if (room == length)
    result = real(fd, mode, offset, length);
  else if (room > 0)
    real(fd, mode, offset, room);
  int err = result == 0 ? 0 : room == length ? errno : ENOSPC;
  signal_after("fallocate");
  errno = err;
  return result;
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
  return fallocate(fd, mode, offset, length);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  int fail = int_variable("FAULT_SETXATTR", 0);
  if (fail != 0) {
    errno = fail;
    return -1;
  }
  int (*real)(int, const char*, const void*, size_t, int);
  void* symbol = next_symbol("fsetxattr");
  memcpy(&real, &symbol, sizeof real);
  return real(fd, name, value, size, flags);
}

int rename(const char* from, const char* to) {
  int fail = int_variable("FAULT_RENAME_ERRNO", 0);
  if (fail != 0) {
    errno = fail;
    return -1;
  }
  int (*real)(const char*, const char*);
  void* symbol = next_symbol("rename");
  memcpy(&real, &symbol, sizeof real);
  int result = real(from, to);
  signal_after("rename");
  return result;
}

int ftruncate(int fd, off_t length) {
  int (*real)(int, off_t);
  void* symbol = next_symbol("ftruncate");
  memcpy(&real, &symbol, sizeof real);
  int result = real(fd, length);
  signal_after("ftruncate");
  return result;
}

/* Opens `path` with the next definition of `name` (open or open64), then
   signals after a creation of a new file. */
static int open_then_signal(const char* name, const char* path, int flags, mode_t mode) {
  static int taken;
  if ((flags & O_CREAT) && (flags & O_EXCL) && taken < int_variable("FAULT_CREATE_TAKEN", 0)) {
    ++taken;
    errno = EEXIST;
    return -1;
  }
  int (*real)(const char*, int, ...);
  void* symbol = next_symbol(name);
  memcpy(&real, &symbol, sizeof real);
  int fd = real(path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL)) signal_after("create");
  return fd;
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  return open_then_signal("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  return open_then_signal("open64", path, flags, mode);
}

int mkostemp(char* pattern, int flags) {
  int (*real)(char*, int);
  void* symbol = next_symbol("mkostemp");
  memcpy(&real, &symbol, sizeof real);
  int fd = real(pattern, flags);
  if (fd >= 0) signal_after("create");
  return fd;
}

int mkostemp64(char* pattern, int flags) {
  int (*real)(char*, int);
  void* symbol = next_symbol("mkostemp64");
  memcpy(&real, &symbol, sizeof real);
  int fd = real(pattern, flags);
  if (fd >= 0) signal_after("create");
  return fd;
}
