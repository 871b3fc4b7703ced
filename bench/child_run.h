// One command run as a child process and measured, for the benchmark
// programs. This file's interface is child_measurement and run_child.
#ifndef RELCALC_BENCH_CHILD_RUN_H_
#define RELCALC_BENCH_CHILD_RUN_H_

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// One measured child run: wall seconds, processor seconds (user and system)
// and peak resident memory in bytes; seconds < 0 when the run failed or was
// cut at its cap.
struct child_measurement {
  double seconds = -1;
  double user = 0;
  double system = 0;
  long peak_bytes = 0;

  // User and system time together.
  double cpu_seconds() const { return user + system; }
};

// Runs `argv` (argv[0] a path) with its standard output to `stdout_path` and
// its standard error to `stderr_path` (nullptr: this program's own), stopped
// by SIGALRM after `cap` seconds when cap > 0. The run counts when it exits
// with a status of at most `ok_status` within the cap.
inline child_measurement run_child(const std::vector<std::string>& argv, const char* stdout_path,
                                   const char* stderr_path, double cap, int ok_status = 0) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdout_path != nullptr && std::freopen(stdout_path, "w", stdout) == nullptr) _exit(127);
    if (stderr_path != nullptr && std::freopen(stderr_path, "w", stderr) == nullptr) _exit(127);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (cap > 0) alarm(static_cast<unsigned>(cap) + 1);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds_of = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  child_measurement m;
  if (WIFEXITED(status) && WEXITSTATUS(status) <= ok_status && (cap <= 0 || elapsed <= cap))
    m.seconds = elapsed;
  m.user = seconds_of(usage.ru_utime);
  m.system = seconds_of(usage.ru_stime);
  m.peak_bytes = usage.ru_maxrss * 1024;
  return m;
}

#endif  // RELCALC_BENCH_CHILD_RUN_H_
