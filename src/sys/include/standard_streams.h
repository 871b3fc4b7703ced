// The standard input, output and error descriptors, each kept open so that
// no file the run opens takes its number. This file's external interface is
// standard_streams and reopen_closed_streams.
#ifndef RELCALC_STANDARD_STREAMS_H_
#define RELCALC_STANDARD_STREAMS_H_

namespace relcalc {

// Whether standard input, output and error were closed when the program
// started.
struct standard_streams {
  bool input_closed = false;
  bool output_closed = false;
  bool error_closed = false;

  // Whether the standard descriptor `fd` (0, 1 or 2) was closed.
  bool is_closed(int fd) const {
    return fd == 0 ? input_closed : fd == 1 ? output_closed : error_closed;
  }
};

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null and
// records in `closed` which were. Returns false with errno set if
// /dev/null cannot be opened.
bool reopen_closed_streams(standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_STANDARD_STREAMS_H_
