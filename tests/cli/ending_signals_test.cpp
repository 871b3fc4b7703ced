#include "ending_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace relcalc {
namespace {

// The progress line's erase comes after a line that was being written when
// the signal came: a child's writer thread is inside its bracket, holding
// its line back for 20 ms, when the child is sent SIGTERM; the child must
// die of it with the line and then the erase on its pipe, in that order.
TEST(EndingSignals, TheEraseWaitsForALineBeingWritten) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    prepare_ending_signals();
    std::atomic<bool> inside{false};
    std::thread writer([&] {
      leave_ending_signals_to_others();
      if (!begin_progress_write()) _exit(3);
      set_signal_progress_line(out[1]);
      inside.store(true);
      usleep(20000);  // well within the handler's wait, which is at least 100 ms
      const char line[] = "\rline";
      if (write(out[1], line, sizeof line - 1) != sizeof line - 1) _exit(4);
      end_progress_write();
      for (;;) pause();
    });
    while (!inside.load()) usleep(1000);
    kill(getpid(), SIGTERM);
    for (;;) pause();
  }
  close(out[1]);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(got, "\rline\r\x1b[K");
}

// A signal that comes while the signals are deferred takes effect when the
// deferral ends, and then removes every temporary file still named, and only
// those, and cuts the named output back to its old size.
TEST(EndingSignals, ASignalRemovesEveryNamedFileAndCutsTheOutputBack) {
  char dir[] = "/tmp/ending-signals-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string a = std::string(dir) + "/a", b = std::string(dir) + "/b",
                    c = std::string(dir) + "/c", out = std::string(dir) + "/out";
  for (const std::string& path : {a, b, c, out}) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    close(fd);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prepare_ending_signals();
    add_signal_temp_file(a.c_str());
    add_signal_temp_file(b.c_str());
    add_signal_temp_file(c.c_str());
    remove_signal_temp_file(b.c_str());
    const int fd = open(out.c_str(), O_WRONLY);
    if (fd < 0 || ftruncate(fd, 1000) != 0) _exit(3);
    set_signal_truncation(fd, 4);
    {
      deferred_ending_signals deferred;
      kill(getpid(), SIGTERM);
      if (access(a.c_str(), F_OK) != 0) _exit(4);  // not yet
    }
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(access(a.c_str(), F_OK), 0);
  EXPECT_EQ(access(b.c_str(), F_OK), 0);
  EXPECT_NE(access(c.c_str(), F_OK), 0);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4);
  for (const std::string& path : {a, b, c, out}) unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace relcalc
