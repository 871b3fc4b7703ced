// Compares two command lines by alternating runs: A, B, A, B, ... so that a
// change in the machine's load falls on both alike, then prints for each its
// median wall time with the spread (least and greatest), its median processor
// time (user and system, which a busy machine disturbs less) and its median
// peak memory, and the ratios of the medians. Usage:
//   ab_runs RUNS -- COMMAND_A... -- COMMAND_B...
// A command's standard output goes to /dev/null; a run that fails stops the
// comparison.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One run: wall and processor seconds and peak resident bytes; seconds < 0
// on failure.
struct measurement {
  double seconds = -1;
  double cpu_seconds = 0;
  long peak_bytes = 0;
};

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

measurement run(const std::vector<char*>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  measurement m;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  m.peak_bytes = usage.ru_maxrss * 1024;
  return m;
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* name, const std::vector<measurement>& runs) {
  std::vector<double> seconds, cpu;
  std::vector<long> peaks;
  for (const measurement& m : runs) {
    seconds.push_back(m.seconds);
    cpu.push_back(m.cpu_seconds);
    peaks.push_back(m.peak_bytes);
  }
  std::printf(
      "%s: median %.3f s (least %.3f, greatest %.3f), processor %.3f s (least %.3f, greatest "
      "%.3f), peak memory %.1f MB\n",
      name, median(seconds), *std::min_element(seconds.begin(), seconds.end()),
      *std::max_element(seconds.begin(), seconds.end()), median(cpu),
      *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
      static_cast<double>(median(peaks)) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<char*> command[2];
  int which = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--" && which < 1) {
      ++which;
      continue;
    }
    if (which >= 0) command[which].push_back(argv[i]);
  }
  if (runs < 1 || command[0].empty() || command[1].empty()) {
    std::fprintf(stderr, "usage: ab_runs RUNS -- COMMAND_A... -- COMMAND_B...\n");
    return 2;
  }
  std::vector<measurement> results[2];
  for (auto& c : command) c.push_back(nullptr);
  for (int r = 0; r < runs; ++r) {
    for (int c = 0; c < 2; ++c) {
      measurement m = run(command[c]);
      if (m.seconds < 0) {
        std::fprintf(stderr, "ab_runs: command %c failed\n", "AB"[c]);
        return 1;
      }
      results[c].push_back(m);
    }
  }
  report("A", results[0]);
  report("B", results[1]);
  std::vector<double> a, b, a_cpu, b_cpu;
  for (const measurement& m : results[0]) {
    a.push_back(m.seconds);
    a_cpu.push_back(m.cpu_seconds);
  }
  for (const measurement& m : results[1]) {
    b.push_back(m.seconds);
    b_cpu.push_back(m.cpu_seconds);
  }
  std::printf("B/A medians: wall %.3f, processor %.3f\n", median(b) / median(a),
              median(b_cpu) / median(a_cpu));
  return 0;
}
