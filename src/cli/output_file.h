// The output of a run, written so that a failed run leaves an existing
// output file as it was. This file's external interface is just output_file.
#ifndef RELCALC_OUTPUT_FILE_H_
#define RELCALC_OUTPUT_FILE_H_

#include <string>

namespace relcalc {

// The output of a run, written so that a failed or interrupted run leaves an
// existing output as it was, and flushed to the disk before commit reports
// success. A regular file (or a path that does not exist yet) is written to a
// temporary file beside it, which replaces it by rename on commit. Where a
// rename would change the output's other names, owner or group, or cannot be
// done, the output is written in place: an output with more than one hard
// link, or owned by another user or group than the new file would get, or in
// a directory that may not be written (then the temporary file is made in
// $TMPDIR, or /tmp). Its temporary file is copied over the output's own inode
// on commit. "-" and other kinds of file are written directly. A symbolic link
// has its target replaced, and an existing file that may not be written is
// refused.
// Invariant: while open, `fd()` is the descriptor to write to; target_fd_ is
// open exactly when the output is written in place from temp_path_.
class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  // Removes the temporary file if the output was never committed.
  ~output_file();

  // Opens the output for `path`; returns false with errno set.
  bool open(const std::string& path);
  // The descriptor to write the output to.
  int fd() const { return fd_; }
  // Flushes the output to the disk and puts it in place; returns false with
  // errno set.
  bool commit();
  // After a failed commit, the temporary file that still holds the complete
  // output because copying it over the output failed part way, leaving the
  // output incomplete; else "".
  const std::string& kept_path() const { return kept_path_; }

 private:
  bool make_temp(const std::string& pattern);
  bool copy_in_place();
  void discard();

  int fd_ = -1;
  bool owns_fd_ = false;
  int target_fd_ = -1;       // the output itself when written in place, else -1
  std::string temp_path_;    // empty when writing directly
  std::string target_path_;  // the file the temporary file replaces
  unsigned mode_ = 0;        // permission bits a renamed result gets
  std::string kept_path_;
};

}  // namespace relcalc

#endif  // RELCALC_OUTPUT_FILE_H_
