#include "ending_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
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

}  // namespace
}  // namespace relcalc
