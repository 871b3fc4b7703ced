/* A test-only read for LD_PRELOAD: a read from a file under /proc or
   /sys/fs/cgroup fails with EIO, as a failing disk or a kernel that refuses
   the read would make it; every other read is the real one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

ssize_t read(int fd, void* buffer, size_t count) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  path[n < 0 ? 0 : n] = '\0';
  if (strncmp(path, "/proc/", 6) == 0 || strncmp(path, "/sys/fs/cgroup", 14) == 0) {
    errno = EIO;
    return -1;
  }
  ssize_t (*real_read)(int, void*, size_t);
  void* symbol = dlsym(RTLD_NEXT, "read");
  memcpy(&real_read, &symbol, sizeof real_read);
  return real_read(fd, buffer, count);
}
