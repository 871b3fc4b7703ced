// The output of a run, replaced so that a failed run leaves an existing
// output file as it was. This file's external interface is just output_file.
#ifndef RELCALC_OUTPUT_FILE_H_
#define RELCALC_OUTPUT_FILE_H_

#include <sys/stat.h>

#include <functional>
#include <string>

#include "program_messages.h"

namespace relcalc {

// The output of a run, written so that a failed or interrupted run leaves an
// existing output as it was, and flushed to the disk before the run succeeds.
//
// A regular file, or a name that does not exist yet, is written to a
// temporary file beside it, which carries the old file's mode and extended
// attributes (its ACL among them), or for a new name what the kernel gives a
// new file (the umask, or the directory's default ACL), and replaces it by
// rename on commit. Where a rename would change the output's other names,
// owner, group or attributes, or cannot be done, the output is written in
// place: an output with more than one hard link, owned by another user or
// group than the new file would get, whose attributes cannot all be carried
// over, in a directory that may not be written (then the temporary file is
// made in $TMPDIR, or /tmp), or that the rename fails on as a mount point or
// another file system's file (EBUSY, EXDEV). Its temporary file is then
// copied over the output's own inode on commit, under an exclusive lock
// (flock) so that two runs on one output take turns.
//
// A name that did not exist at the first look is replaced itself, never
// resolved; a symbolic link is followed to its target only when it existed
// then, and not where the kernel's protected-symlinks rule would refuse to
// follow it; in place, an existing file of another owner in a sticky
// world-writable directory is refused, as the protected-regular rule does.
// "-" and every name of one of this process's descriptors (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, a link to one of them, ...) are written
// through that descriptor, at its position and in its append mode, and other
// kinds of file directly.
//
// commit() has one commit point: the rename, or in place the first
// overwritten byte. Before it a failure or a signal leaves the old output,
// its size and its data as they were; from it on the program finishes (the
// signals that end a run are held off), and only a failure to make the
// result last, or in place to complete it, is reported, naming the kept
// temporary file that holds the complete output.
//
// Invariant: while open, `fd()` is the descriptor to write to; target_fd_ is
// open exactly when the output is written in place from temp_path_.
class output_file {
 public:
  // How commit() went.
  enum class outcome {
    replaced,     // the new output is in place and on the disk
    failed,       // nothing was replaced; an existing output is as it was
    not_durable,  // replaced, but it may not survive a crash
    incomplete,   // in place, the copy failed part way; kept_path() is complete
  };

  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  // Removes the temporary file if the output was never committed.
  ~output_file();

  // Makes this output one that never replaces a file: open() fails with
  // EEXIST on a name that exists, and commit() on a name that a file has
  // taken since. REQUIRES: called before open().
  void keep_existing() { replace_ = false; }
  // Makes commit() in place wait at most `seconds` for another run's lock
  // (forever when negative), calling `notice` once when it has waited a
  // second. REQUIRES: called before commit().
  void set_lock_wait(double seconds, std::function<void()> notice);
  // Opens the output for `path`; returns false when it cannot be written.
  bool open(const std::string& path);
  // The descriptor to write the output to.
  int fd() const { return fd_; }
  // True when the open output is the file open on `fd`; a standard stream
  // counts only when it is a regular file.
  bool is_same_file(int fd) const;
  // True when `path` names the file that the output replaces: the same file,
  // by any spelling or link, or for a new output the same name in the same
  // directory.
  bool names_same_file(const std::string& path) const;
  // Flushes the output to the disk and puts it in place.
  outcome commit();
  // The errno of the last failure of open() or commit().
  int error() const { return error_; }
  // Prints the message about the last failure of open() or commit(), naming
  // the output as `shown`; returns the exit status 1.
  int fail(const program_messages& messages, const std::string& shown) const;

 private:
  bool open_new(const std::string& target);
  bool open_existing(const std::string& path, const struct stat& st);
  bool open_as_kernel_does(const std::string& path, const struct stat& st);
  bool open_in_place(const std::string& path, const struct stat& st);
  bool make_temp(const std::string& pattern, unsigned mode);
  int lock_target();
  outcome commit_renamed();
  outcome commit_in_place();
  bool open_failed(int err);
  outcome failed(int err);
  void discard();

  int fd_ = -1;
  bool owns_fd_ = false;
  int target_fd_ = -1;                 // the output itself when written in place, else -1
  std::string temp_path_;              // empty when writing directly
  std::string target_path_;            // the name the temporary file replaces
  unsigned mode_ = 0;                  // permission bits a renamed result gets
  bool new_file_ = false;              // the output did not exist: its temporary file has its mode
  bool replace_ = true;                // false: never replace a file (keep_existing)
  double lock_timeout_ = -1;           // seconds to wait for the lock, or forever
  std::function<void()> lock_notice_;  // said once the lock was waited for a second
  bool lock_timed_out_ = false;        // commit() failed waiting for the lock
  struct stat identity_ {};            // what the output was when opened, if known_
  bool known_ = false;                 // the output existed when opened
  int error_ = 0;                      // the errno of the last failure
  std::string failed_dir_;             // where no temporary file could be made, or ""
  outcome last_ = outcome::replaced;
  std::string kept_path_;  // the complete temporary file kept after commit
};

}  // namespace relcalc

#endif  // RELCALC_OUTPUT_FILE_H_
