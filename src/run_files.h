// The run's files: the input opened for reading and the output written so
// that a failed run leaves an existing output file as it was. This file's
// external interface is open_input, is_same_file and output_file.
#ifndef RELCALC_RUN_FILES_H_
#define RELCALC_RUN_FILES_H_

#include <string>

namespace relcalc {

// Opens `path` for reading ("-" is standard input). Returns the descriptor,
// or -1 with errno set; a directory fails with EISDIR.
int open_input(const std::string& path);

// True when `path` names the same file as the open descriptor `fd`.
bool is_same_file(int fd, const std::string& path);

// The output of a run. A regular file (or a path that does not exist yet) is
// written to a temporary file beside it, which replaces it only on commit;
// "-" and other kinds of file are written in place. A symbolic link has its
// target replaced, and an existing file that may not be written is refused.
// Invariant: while open, `fd()` is the descriptor to write to.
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
  // Closes the output and puts it in place; returns false with errno set.
  bool commit();

 private:
  void discard();

  int fd_ = -1;
  bool owns_fd_ = false;
  std::string temp_path_;    // empty when writing in place
  std::string target_path_;  // the file the temporary file replaces
  unsigned mode_ = 0;        // permission bits the result gets
};

}  // namespace relcalc

#endif  // RELCALC_RUN_FILES_H_
