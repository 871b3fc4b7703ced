// An input made readable twice, for the programs that read it once to check
// and plan and once more to write. This file's external interface is
// rereadable_input.
#ifndef RELCALC_REREADABLE_INPUT_H_
#define RELCALC_REREADABLE_INPUT_H_

#include <sys/types.h>

#include <cstdint>

namespace relcalc {

// An input that can be read again from its start. A regular file is read
// again from the offset it had when it was taken; anything else (a pipe, a
// terminal, a socket) is first copied to a temporary file in $TMPDIR (else
// /tmp), without a name or removed from the directory at once, so that
// memory stays constant whatever the input's size, up to a limit on the
// copy's size. Invariant: once taken, fd() reads the input from the position
// the last rewind() left.
class rereadable_input {
 public:
  rereadable_input() = default;
  rereadable_input(const rereadable_input&) = delete;
  rereadable_input& operator=(const rereadable_input&) = delete;
  // Closes the temporary file, if any.
  ~rereadable_input();

  // The limit of a copy by default: the space free in $TMPDIR's file system
  // less a twentieth of its size, so that the copy never fills it.
  static std::uint64_t default_spool_limit();
  // Takes the open descriptor `fd`, which the caller owns, copying at most
  // `limit` bytes of it. Returns 0, or the errno of the failure (EFBIG when
  // the copy would pass the limit; over_limit() then tells); copy_failed()
  // tells whether it was writing the temporary copy that failed rather than
  // reading the input.
  int take(int fd, std::uint64_t limit);
  // True after a failure while writing the temporary copy.
  bool copy_failed() const { return copy_failed_; }
  // True after the copy stopped at its limit.
  bool over_limit() const { return over_limit_; }
  // The descriptor to read from.
  int fd() const { return fd_; }
  // Puts fd() back at the input's start; returns 0 or an errno.
  int rewind();

 private:
  int copy_to_temp(int from, std::uint64_t limit);

  int fd_ = -1;
  bool owns_fd_ = false;
  off_t start_ = 0;
  bool copy_failed_ = false;
  bool over_limit_ = false;
};

}  // namespace relcalc

#endif  // RELCALC_REREADABLE_INPUT_H_
