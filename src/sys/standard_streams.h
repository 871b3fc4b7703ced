// The standard input, output and error descriptors, each kept open so that
// no file the run opens takes its number. This file's external interface is
// standard_streams and reopen_closed_streams.
#ifndef RELCALC_STANDARD_STREAMS_H_
#define RELCALC_STANDARD_STREAMS_H_

namespace relcalc {

// Whether standard input and standard output were closed when the program
// started.
struct standard_streams {
  bool input_closed = false;
  bool output_closed = false;
};

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null and
// records in `closed` whether 0 and 1 were. Returns false with errno set if
// /dev/null cannot be opened.
bool reopen_closed_streams(standard_streams& closed);

}  // namespace relcalc

#endif  // RELCALC_STANDARD_STREAMS_H_
