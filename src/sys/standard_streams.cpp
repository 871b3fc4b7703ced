// Keeping the standard descriptors open, on /dev/null where they were
// closed. This file's external interface is standard_streams and
// reopen_closed_streams (standard_streams.h).
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace relcalc {

bool reopen_closed_streams(standard_streams& closed) {
  for (int fd = 0; fd < 3; ++fd) {
    bool is_closed = fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (fd == STDIN_FILENO) closed.input_closed = is_closed;
    if (fd == STDOUT_FILENO) closed.output_closed = is_closed;
    if (fd == STDERR_FILENO) closed.error_closed = is_closed;
    if (!is_closed) continue;
    // The lowest free descriptor is fd itself, as those below it are open.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      ::close(opened);
      errno = EBADF;
      return false;
    }
  }
  return true;
}

}  // namespace relcalc
