// The file primitives that everything writing or reading a whole file goes
// through, with one failure convention: a function that can fail returns 0 or
// the errno value of the failure, except those that return a descriptor,
// which return -1 with errno set, as the system calls do. This file's
// external interface is write_all, copy_all, temp_directory, make_temp_file,
// temp_name, create_new_file, rename_no_replace, reserve_space, sync_file, sync_directory,
// open_input, descriptor_named and is_same_file.
#ifndef RELCALC_FILES_H_
#define RELCALC_FILES_H_

#include <sys/types.h>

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

// `pattern`, a name ending in "XXXXXX", with those six letters replaced by
// six letters or digits chosen afresh at each call.
std::string temp_name(const std::string& pattern);

// Creates the file `path`, which must not exist, with permission bits `mode`
// (less the umask, or as a default ACL says) for reading and writing; the
// descriptor is closed on exec. Returns it, or -1 with errno set (EEXIST
// when the name is taken).
int create_new_file(const std::string& path, unsigned mode);

// Renames `from` to `to` unless `to` exists, in one step: with
// renameat2(RENAME_NOREPLACE), or where the file system or the system lacks
// it with a hard link and the removal of `from`. Returns 0 or an errno,
// EEXIST when `to` exists.
int rename_no_replace(const std::string& from, const std::string& to);

// Reserves on the disk the space of the first `size` bytes of the file open
// on `fd` without changing its size, so that writing them cannot fail for
// want of space. Returns 0, also where the file system or the system cannot
// reserve space (then nothing is reserved), or an errno such as ENOSPC; a
// failed reservation may leave part of the space reserved beyond the end of
// the file, which truncating it to its size gives back.
int reserve_space(int fd, off_t size);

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

// The descriptor N of this process that `path` names, whether open or not,
// by whatever spelling: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N (also /proc/thread-self and /proc/PID with this process's
// PID), or a name that leads there through symbolic links, "." and ".."
// parts and repeated slashes; else -1. The links that the process's
// descriptor directory holds are not followed.
int descriptor_named(const std::string& path);

// True when `path` ("-": standard output, if a regular file) names the same
// file as the open descriptor `fd`.
bool is_same_file(int fd, const std::string& path);

}  // namespace relcalc

#endif  // RELCALC_FILES_H_
