// The file primitives that everything writing or reading a whole file goes
// through, with one failure convention: a function that can fail returns 0 or
// the errno value of the failure, except those that return a descriptor,
// which return -1 with errno set, as the system calls do. This file's
// external interface is write_all, copy_all, temp_directory, make_temp_file,
// sync_file, sync_directory, open_input, standard_stream_of and is_same_file.
#ifndef RELCALC_FILES_H_
#define RELCALC_FILES_H_

#include <cstddef>
#include <string>

namespace relcalc {

// Writes all `n` bytes of `data` to `fd`, retrying after signals; returns 0 or
// the errno of the failure (EIO when the system writes nothing).
int write_all(int fd, const char* data, std::size_t n);

// Copies what `from` holds from its position to its end onto `to`, in large
// blocks; returns 0 or the errno of the failure, and sets `*write_failed`,
// when given, to whether writing `to` rather than reading `from` failed.
int copy_all(int from, int to, bool* write_failed = nullptr);

// The directory for temporary files: $TMPDIR when set and not empty, else
// /tmp.
std::string temp_directory();

// Creates a new file, readable and writable by its owner only, from `path`, a
// name ending in "XXXXXX" which is replaced by the name made; the descriptor
// is closed on exec. Returns the descriptor, or -1 with errno set.
int make_temp_file(std::string& path);

// Flushes the file open on `fd` to the disk; returns 0 or an errno. A file
// that cannot be flushed, such as a pipe or a terminal, needs nothing.
int sync_file(int fd);

// Flushes the directory that holds `path` to the disk, so that a rename in it
// lasts; returns 0 or an errno. A directory that may not be opened for
// reading cannot be flushed, and needs nothing.
int sync_directory(const std::string& path);

// Opens `path` for reading ("-" is standard input). Returns the descriptor,
// or -1 with errno set; a directory fails with EISDIR.
int open_input(const std::string& path);

// The standard descriptor (0, 1 or 2) that `path` names as one of this
// process's own open streams: /dev/stdin, /dev/stdout, /dev/stderr, or
// /dev/fd/N or /proc/self/fd/N (also /proc/thread-self and /proc/PID with this
// process's PID) with N from 0 to 2; else -1. The name is not looked up.
int standard_stream_of(const std::string& path);

// True when `path` ("-": standard output, if a regular file) names the same
// file as the open descriptor `fd`.
bool is_same_file(int fd, const std::string& path);

}  // namespace relcalc

#endif  // RELCALC_FILES_H_
