// relcalc-import's memory stays constant whatever the input's size: the
// binary converts a small and a large generated CSV, from a file and through
// a pipe, and its peak resident memory (from wait4) must not grow with the
// input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A CSV file of about `bytes` bytes in a fresh temporary directory, with
// numbers, quoted fields holding commas, doubled quotes and line breaks, and
// apostrophes.
class generated_csv {
 public:
  explicit generated_csv(std::size_t bytes) {
    char dir[] = "/tmp/relcalc-import-test-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/data.csv";
    std::FILE* f = std::fopen(path_.c_str(), "w");
    EXPECT_NE(f, nullptr);
    std::fputs("id,name,place,note\n", f);
    std::size_t written = 0;
    for (unsigned row = 0; written < bytes; ++row) {
      int n = std::fprintf(f, "%u,name%u,\"Union County, \"\"%u\"\"\",\"it's\nrow %u\"\n", row,
                           row % 1000, row % 77, row);
      written += static_cast<std::size_t>(n);
    }
    std::fclose(f);
  }
  ~generated_csv() {
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

// Runs `argv` with standard output and error to /dev/null and returns its
// peak resident memory in kilobytes, or -1 if it did not exit with 0.
long peak_kb(const char* const* argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

long peak_from_file(const generated_csv& csv) {
  const char* argv[] = {RELCALC_IMPORT_BINARY, csv.path().c_str(), nullptr};
  return peak_kb(argv);
}

// Through a pipe, relcalc-import copies its input to a temporary file; the
// shell's peak covers its children, cat and relcalc-import.
long peak_from_pipe(const generated_csv& csv) {
  std::string script = "cat '" + csv.path() + "' | '" RELCALC_IMPORT_BINARY "'";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  return peak_kb(argv);
}

TEST(ImportMemory, PeakDoesNotGrowWithTheInput) {
  const long slack_kb = 4096;
  generated_csv small(1 << 20);
  generated_csv large(64 << 20);
  long small_file = peak_from_file(small), large_file = peak_from_file(large);
  ASSERT_GT(small_file, 0);
  ASSERT_GT(large_file, 0);
  EXPECT_LT(large_file, small_file + slack_kb) << small_file << " KB, then " << large_file;
  long small_pipe = peak_from_pipe(small), large_pipe = peak_from_pipe(large);
  ASSERT_GT(small_pipe, 0);
  ASSERT_GT(large_pipe, 0);
  EXPECT_LT(large_pipe, small_pipe + slack_kb) << small_pipe << " KB, then " << large_pipe;
}

}  // namespace
