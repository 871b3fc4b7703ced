/* A test-only fsync for LD_PRELOAD: each call appends "N PATH" (the call's
   number and the file's path) to the file $FSYNC_SHIM_LOG, and the call whose
   number is $FSYNC_SHIM_FAIL fails with EIO instead of flushing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fsync(int fd) {
  static int calls;
  ++calls;
  const char* log = getenv("FSYNC_SHIM_LOG");
  if (log != NULL) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    path[n < 0 ? 0 : n] = '\0';
    int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out >= 0) {
      dprintf(out, "%d %s\n", calls, path);
      close(out);
    }
  }
  const char* fail = getenv("FSYNC_SHIM_FAIL");
  if (fail != NULL && atoi(fail) == calls) {
    errno = EIO;
    return -1;
  }
  int (*real_fsync)(int);
  void* symbol = dlsym(RTLD_NEXT, "fsync");
  memcpy(&real_fsync, &symbol, sizeof real_fsync);
  return real_fsync(fd);
}
