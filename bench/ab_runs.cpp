// Compares two command lines by alternating runs: A, B, A, B, ... so that a
// change in the machine's load falls on both alike, then prints for each its
// median wall time with the spread (least and greatest), its median processor
// time (user and system, which a busy machine disturbs less) and its median
// peak memory, and the ratios of the medians. Usage:
//   ab_runs RUNS -- COMMAND_A... -- COMMAND_B...
// A command's standard output goes to /dev/null; a run that fails stops the
// comparison.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

using measurement = child_measurement;

// One run of `argv` with its standard output to /dev/null.
measurement run(const std::vector<std::string>& argv) {
  return run_child(argv, "/dev/null", nullptr, 0);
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
    cpu.push_back(m.cpu_seconds());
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
  std::vector<std::string> command[2];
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
    a_cpu.push_back(m.cpu_seconds());
  }
  for (const measurement& m : results[1]) {
    b.push_back(m.seconds);
    b_cpu.push_back(m.cpu_seconds());
  }
  std::printf("B/A medians: wall %.3f, processor %.3f\n", median(b) / median(a),
              median(b_cpu) / median(a_cpu));
  return 0;
}
