/* A test-only lseek for LD_PRELOAD that changes a file between the two
   passes of relcalc-import: the first call that seeks to an absolute offset
   (the rewind before the second pass) first writes the text
   $CHANGE_SHIM_TEXT at the offset $CHANGE_SHIM_OFFSET of the file
   $CHANGE_SHIM_FILE, as another program editing the file would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static void change_once(void) {
  static int done;
  const char* path = getenv("CHANGE_SHIM_FILE");
  const char* text = getenv("CHANGE_SHIM_TEXT");
  const char* offset = getenv("CHANGE_SHIM_OFFSET");
  if (done || path == NULL || text == NULL || offset == NULL) return;
  done = 1;
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (pwrite(fd, text, strlen(text), (off_t)atoll(offset)) < 0) _exit(99);
  close(fd);
}

static off_t real_lseek(const char* name, int fd, off_t offset, int whence) {
  off_t (*real)(int, off_t, int);
  void* symbol = dlsym(RTLD_NEXT, name);
  memcpy(&real, &symbol, sizeof real);
  return real(fd, offset, whence);
}

off_t lseek(int fd, off_t offset, int whence) {
  if (whence == SEEK_SET) change_once();
  return real_lseek("lseek", fd, offset, whence);
}

off_t lseek64(int fd, off_t offset, int whence) {
  if (whence == SEEK_SET) change_once();
  return real_lseek("lseek64", fd, offset, whence);
}
