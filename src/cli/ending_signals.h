// What the signals that end a program do in relcalc's programs: the progress
// line is erased and the temporary output file removed before the program
// dies of the signal, and an output about to be overwritten in place cut
// back to its old size; a reader that goes away (SIGPIPE) ends the program
// quietly the same way; from the commit point on they are held off for good,
// so that a replaced output is never reported as a failure. This file's
// external interface is prepare_ending_signals, add_signal_temp_file,
// remove_signal_temp_file,
// set_signal_truncation, set_signal_progress_line, begin_progress_write,
// end_progress_write, leave_ending_signals_to_others, hold_ending_signals,
// release_ending_signals and deferred_ending_signals.
#ifndef RELCALC_ENDING_SIGNALS_H_
#define RELCALC_ENDING_SIGNALS_H_

#include <signal.h>
#include <sys/types.h>

namespace relcalc {

// Makes SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGPIPE erase the progress line
// and remove the temporary file, then end the program as if unhandled (so
// with the status a shell expects, 128 + the signal); a signal the caller
// ignores stays ignored. Ignores SIGXFSZ, so that a write beyond the file
// size limit fails with EFBIG and is reported, whatever the output is. Call
// it before any thread starts.
void prepare_ending_signals();

// Names a temporary file that such a signal removes, beside those named
// already (up to four at once: the output's and the --stats-json file's,
// say). The text must stay unchanged until remove_signal_temp_file.
void add_signal_temp_file(const char* path);

// Names the temporary file `path`, given to add_signal_temp_file, no more.
void remove_signal_temp_file(const char* path);

// Names the file open on `fd` that such a signal cuts back to `size` bytes
// (giving back the space reserved beyond its end), or none (fd -1).
void set_signal_truncation(int fd, off_t size);

// Records the descriptor on which a progress line stands, for such a signal
// to erase it, or -1 when none stands.
void set_signal_progress_line(int fd);

// Brackets the writing of a progress line, so that such a signal erases it
// only once it is written: true when the line may be written, false when a
// signal is ending the program (write nothing then). Every true is to be
// followed by end_progress_write once the line is out. REQUIRES: called by
// a thread that has called leave_ending_signals_to_others.
bool begin_progress_write();

// Ends the bracket that begin_progress_write opened.
void end_progress_write();

// Blocks those signals in the calling thread for good, so that another
// thread takes them: for the thread that writes the progress line, which
// the signal's handler waits for.
void leave_ending_signals_to_others();

// Holds off those signals in the calling thread for the rest of the process:
// the commit point, after which the program finishes whatever arrives (a
// reader gone away then shows as EPIPE). REQUIRES: the calling thread is the
// program's only one, so that no other thread can take a signal.
void hold_ending_signals();

// Lets those signals through again after a commit, for a program that goes
// on to write another output of its own (relcalc-export's files, one per
// table); one that arrived while they were held takes effect now.
void release_ending_signals();

// Holds off those signals in the calling thread while it lives, as they
// were before it afterwards: for one step that must not be cut in two, such
// as creating a file and naming it for the handler.
class deferred_ending_signals {
 public:
  deferred_ending_signals();
  deferred_ending_signals(const deferred_ending_signals&) = delete;
  deferred_ending_signals& operator=(const deferred_ending_signals&) = delete;
  // Lets through what was let through before, a signal that arrived meanwhile
  // among them.
  ~deferred_ending_signals();

 private:
  sigset_t before_;
};

}  // namespace relcalc

#endif  // RELCALC_ENDING_SIGNALS_H_
