// How close the progress line's "time left" comes to the real time left of
// an ordering: runs relcalc in this process on one of bench_table's shapes
// while a thread samples the run's progress every millisecond, then replays
// the samples through the estimator at the reporter's ticks and prints, at
// 10%, 25%, 50% and 75% of the ordering's real time, the real time left,
// the estimate as it was before and the estimate now, as one row of a
// table: first at the ticks of a terminal, then at those of a file. Usage: progress_estimate
// WORKDIR SHAPE ROWS THREADS [TRACE], SHAPE one of random, self-join, three-way; THREADS 0 for the
// default; TRACE a file that receives the samples.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ordering_estimate.h"
#include "program_messages.h"
#include "relcalc_command.h"
#include "relcalc_run.h"
#include "run_progress.h"
#include "standard_streams.h"

namespace {

std::mt19937 rng(2024);
int below(long n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng); }

// The inputs, as bench_table writes them: random two-column rows, the
// self-join and the three-way join.
void write_input(const std::string& shape, long n, std::ofstream& f) {
  if (shape == "random") {
    f << "o(X,Y)<-t(X,Y)\n\nt(X,Y)\n";
    for (long r = 0; r < n; ++r) {
      char text[32];
      std::snprintf(text, sizeof text, "'%09d'", below(1 << 30));
      f << below(1 << 30) << "," << text << "\n";
    }
  } else if (shape == "self-join") {
    f << "gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n\npar(X,Y)\n";
    for (long r = 0; r < n; ++r) f << "'n" << below(n) << "','n" << below(n) << "'\n";
  } else {
    f << "r(X,Y,Z,W)<-e(X,Y),f(Y,Z),g(Z,W),W>50\n";
    for (const char* name : {"e", "f", "g"}) {
      f << "\n" << name << "(A,B)\n";
      for (long r = 0; r < n; ++r) f << below(n) << "," << below(n) << "\n";
    }
  }
}

// One look at the run's progress.
struct sample {
  double seconds;           // since the run began
  std::uint64_t table;      // the table being ordered, counted from 1; 0 outside an ordering
  std::uint64_t rows;       // its rows
  std::uint64_t passes;     // its passes done
  std::uint64_t positions;  // the positions its passes have scanned
  std::uint64_t exchanges;  // the exchanges they made
};

// The estimate of the line as it stood before: the pace since the ordering
// was first seen, by the share of the modelled work.
struct pace_since_first {
  double start = -1;       // when the ordering was first seen, or -1 before
  double start_share = 0;  // the share of its work done then

  // The time left at `now`, `passes` of the passes over `rows` rows done;
  // -1 while not known.
  double seconds_left(double now, std::uint64_t passes, std::uint64_t rows) {
    const double n = static_cast<double>(rows), p = static_cast<double>(passes);
    const double share = (p * (n - 1) - p * (p - 1) / 2) / (n * (n - 1) / 2);
    if (start < 0) {
      start = now;
      start_share = share;
      return -1;
    }
    if (now - start < 1 || share <= start_share) return -1;
    return (now - start) * (1 - share) / (share - start_share);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: progress_estimate WORKDIR SHAPE ROWS THREADS [TRACE]\n");
    return 2;
  }
  const std::string dir = argv[1], shape = argv[2];
  const long n = std::atol(argv[3]);
  const int threads = std::atoi(argv[4]);
  const std::string in = dir + "/" + shape + "-" + std::to_string(n) + ".in";
  if (!std::ifstream(in)) {
    std::ofstream f(in);
    write_input(shape, n, f);
  }
  const std::string out = dir + "/estimate.out";
  std::vector<std::string> args = {"relcalc", "--no-progress"};
  if (threads > 0) args.push_back("--parallel=" + std::to_string(threads));
  args.push_back(in);
  args.push_back(out);
  std::vector<char*> arg_pointers;
  arg_pointers.reserve(args.size() + 1);
  for (std::string& a : args) arg_pointers.push_back(a.data());
  arg_pointers.push_back(nullptr);

  // The sampler: every millisecond while the run lasts.
  using clock = std::chrono::steady_clock;
  const clock::time_point begin = clock::now();
  std::vector<sample> samples;
  samples.reserve(1 << 20);
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    relcalc::run_progress& p = relcalc::current_progress();
    while (!done.load(std::memory_order_relaxed)) {
      const double at = std::chrono::duration<double>(clock::now() - begin).count();
      const bool ordering = p.phase.load(std::memory_order_relaxed) == relcalc::run_phase::ordering;
      samples.push_back({at, ordering ? p.tables.load(std::memory_order_relaxed) : 0,
                         p.table_rows.load(std::memory_order_relaxed),
                         p.passes_done.load(std::memory_order_relaxed),
                         p.positions_done.load(std::memory_order_relaxed),
                         p.exchanges_done.load(std::memory_order_relaxed)});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const relcalc::program_messages messages("relcalc");
  relcalc::standard_streams closed;
  const relcalc::relcalc_command cmd =
      relcalc::parse_relcalc_command(static_cast<int>(args.size()), arg_pointers.data());
  const int status = relcalc::run_relcalc(cmd, messages, closed);
  done = true;
  sampler.join();
  if (status != 0) return status;
  if (argc > 5) {
    std::FILE* trace = std::fopen(argv[5], "w");
    if (trace == nullptr) {
      std::perror(argv[5]);
      return 1;
    }
    for (const sample& s : samples)
      std::fprintf(
          trace, "%.4f %llu %llu %llu %llu\n", s.seconds, static_cast<unsigned long long>(s.table),
          static_cast<unsigned long long>(s.rows), static_cast<unsigned long long>(s.passes),
          static_cast<unsigned long long>(s.exchanges));
    std::fclose(trace);
  }

  // The ordering of the largest table: from its first sample to the first
  // in which every pass is done.
  std::uint64_t table = 0, rows = 0;
  for (const sample& s : samples)
    if (s.table != 0 && s.rows > rows) table = s.table, rows = s.rows;
  std::size_t first = samples.size(), last = samples.size();
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (samples[k].table != table) continue;
    if (first == samples.size()) first = k;
    last = k;
    if (samples[k].passes + 1 >= rows) break;
  }
  if (first == samples.size()) {
    std::fprintf(stderr, "progress_estimate: no ordering seen\n");
    return 1;
  }
  const double t0 = samples[first].seconds, t1 = samples[last].seconds, length = t1 - t0;

  // The reporter's ticks, every 0.1 s on a terminal and every second
  // elsewhere, from the run's start: the estimate sees each tick's sample,
  // the line shows it from a second on. The estimate before saw the samples
  // from a second on.
  std::printf("| %s | %ld | %s | %.2f s |", shape.c_str(), n, threads > 0 ? argv[4] : "default",
              length);
  for (const double tick : {0.1, 1.0}) {
    relcalc::ordering_estimate after(rows);
    pace_since_first before;
    const double marks[] = {0.10, 0.25, 0.50, 0.75};
    std::size_t mark = 0, k = 0;
    double said_before = -1, said_after = -1;
    for (double now = 0; mark < 4; now += tick) {
      while (k + 1 < samples.size() && samples[k + 1].seconds <= now) ++k;
      if (samples[k].table == table && samples[k].positions > 0) {
        if (now >= 1 && samples[k].passes > 0)
          said_before = before.seconds_left(samples[k].seconds, samples[k].passes, rows);
        said_after = after.seconds_left(samples[k].seconds,
                                        relcalc::passes_scanning(samples[k].positions, rows),
                                        samples[k].exchanges);
      }
      for (; mark < 4 && now + tick > t0 + marks[mark] * length; ++mark) {
        const double real = t1 - now;
        if (now < 1 || now < t0) {
          std::printf(" no line |");
          continue;
        }
        std::printf(" %.1f:", real);
        for (const double said : {said_before, said_after})
          if (said < 0)
            std::printf(" -");
          else
            std::printf(" %.1f (%+.0f%%)", said, 100 * (said - real) / real);
        std::printf(" |");
      }
    }
  }
  std::printf("\n");
  return 0;
}
