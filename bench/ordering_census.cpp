// The work of the exchange ordering's search per exchange, table by table:
// runs the rules of a relcalc input as relcalc does, then orders each derived
// table once through the search census (search_census.h) and once as the
// program does, on one thread, and prints one line of figures per table, a
// row of the table in bench/README.md. Usage:
//   ordering_census --header
//   ordering_census INPUT LABEL [SAMPLE]
//   ordering_census --scan DIMS ROWS
// --scan times the bare chunk test (scan_rate) and prints the time per
// position.
// SAMPLE re-tests every SAMPLE-th search position by position (default: as
// many as keep the re-tested positions near 10^9; 1 re-tests all).
// This file's external interface is just main.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "line_reader.h"
#include "ordering.h"
#include "output_buffer.h"
#include "run.h"
#include "search_census.h"

namespace {

using relcalc::ordering_method;
using relcalc::ordering_stats;
using relcalc::search_census_counts;

// Positions re-tested per table, about, where SAMPLE is not given.
constexpr double kRetestedPositions = 1e9;

// The watcher that ends the run once every rule has run, taking the tables.
struct taking_watch : relcalc::run_watch {
  relcalc::table_store tables;

  // Takes every table, and ends the run before any is ordered.
  bool rules_ended(relcalc::run_state& state) {
    tables = std::move(state.store);
    return false;
  }
};

// How an order was found, in words.
const char* method_name(ordering_method method) {
  switch (method) {
    case ordering_method::kept:
      return "kept";
    case ordering_method::in_order:
      return "in order";
    case ordering_method::chain_sort:
      return "chain sort";
    case ordering_method::simulated:
      return "simulated";
    case ordering_method::chain_after_passes:
      return "chain after passes";
  }
  return "?";
}

// `part` over `whole`, 0 where whole is 0.
double ratio(double part, double whole) { return whole > 0 ? part / whole : 0; }

// The seconds of the fastest of up to three orderings of `rows` on one
// thread through the program's kernel, as relcalc orders a table (fewer
// where one takes over a second).
double ordering_seconds(const relcalc::row_store& rows) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::size_t> order = relcalc::exchange_order(rows);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = run == 0 ? s : std::min(best, s);
    if (order.size() != rows.size() || best > 1) break;
  }
  return best;
}

// Prints the line of figures of one table.
void print_table(const char* label, const relcalc::table& t, std::uint64_t sample_given) {
  const std::size_t n = t.rows.size();
  const double pairs = static_cast<double>(n) * static_cast<double>(n) / 2;
  const std::uint64_t sample =
      sample_given > 0
          ? sample_given
          : std::max<std::uint64_t>(1, static_cast<std::uint64_t>(pairs / kRetestedPositions));
  const double seconds = ordering_seconds(t.rows);
  ordering_stats how;
  search_census_counts c;
  {
    relcalc::search_census census(relcalc::default_search_kernel(), sample);
    relcalc::exchange_order(t.rows, census.kernel(), 1, &how);
    c = census.counts();
  }
  const double exchanges = static_cast<double>(how.exchanges);
  const double positions = static_cast<double>(c.positions);
  // A figure of the re-tested searches, scaled to all of them, per exchange.
  auto per_exchange = [&](std::uint64_t tested, std::uint64_t tested_of, std::uint64_t all_of) {
    return ratio(ratio(static_cast<double>(tested), static_cast<double>(tested_of)) *
                     static_cast<double>(all_of),
                 exchanges);
  };
  if (c.finds == 0) {
    std::printf(
        "| %s | %zu | %s | %zu | %.3g | - | - | - | - | - | - | - | - | - | - | - | %.3f s |\n",
        label, n, method_name(how.method), how.passes, exchanges, seconds);
    std::fflush(stdout);
    return;
  }
  const auto share = [](std::uint64_t part, std::uint64_t whole) {
    return 100 * ratio(static_cast<double>(part), static_cast<double>(whole));
  };
  std::string dims;
  for (std::size_t k = 0; k < search_census_counts::kDims; ++k) {
    if (k >= t.columns.size() && c.dimension_passes[k] == 0) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%s%zu: %.1f%%", dims.empty() ? "" : ", ", k,
                  share(c.dimension_passes[k], c.tested_positions));
    dims += text;
  }
  std::printf(
      "| %s | %zu | %s | %zu | %.3g | %.3g | %.4g | %.1f%% | %.1f%%, %.1f%% | %.4g | %.3g (%.2g) | "
      "%.3g | %.1f%% | %.1f%%, %.1f%% | %s | %llu | %.3f s, %.4g ns, %.3g ns |\n",
      label, n, method_name(how.method), how.passes, exchanges,
      ratio(static_cast<double>(c.finds), exchanges), ratio(positions, exchanges),
      share(c.fruitless_positions, c.positions), share(c.narrow_positions[0], c.positions),
      share(c.narrow_positions[1], c.positions), ratio(static_cast<double>(c.chunks), exchanges),
      per_exchange(c.passed_chunks, c.tested_chunks, c.chunks),
      per_exchange(c.outside_chunks, c.tested_chunks, c.chunks),
      per_exchange(c.survivors, c.tested_positions, c.positions),
      share(c.false_survivors, c.survivors), share(c.kept_chunks, c.aligned_chunks),
      share(c.staircase_chunks, c.aligned_chunks), dims.empty() ? "-" : dims.c_str(),
      static_cast<unsigned long long>(sample), seconds, 1e9 * ratio(seconds, exchanges),
      1e9 * ratio(seconds, positions));
  std::fflush(stdout);
}

// Prints the time per position of the program's kernel searching `rows`
// positions of random coarse keys, levels 1 to 255, in `dims` dimensions, for
// a champion of coarse bound 0 in every one: no position passes, so the
// chunk test alone runs. The positions are searched as one thread's passes
// search them: block by block of 4,096, each block 64 times in a row (a
// group of passes), so that a block is read from the cache after its first
// search.
void scan_rate(std::size_t dims, std::size_t rows) {
  constexpr std::size_t kBlock = 4096, kGroup = 64;
  const std::size_t stride = rows + relcalc::kSearchPadding;
  std::vector<std::uint8_t> coarse(dims * stride);
  std::vector<std::uint32_t> identity(stride);
  std::vector<std::int32_t> value(dims * rows);
  std::mt19937 rng(1);
  for (std::uint8_t& c : coarse) c = static_cast<std::uint8_t>(1 + rng() % 255);
  const relcalc::search_positions at{
      dims, rows, stride, dims, coarse.data(), identity.data(), value.data()};
  const std::vector<std::uint8_t> coarse_bound(dims, 0);
  const std::vector<std::int32_t> bound(dims, 0);
  const relcalc::search_query query{coarse_bound.data(), bound.data(), 0, false};
  const relcalc::search_kernel& kernel = relcalc::default_search_kernel();
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    std::size_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t begin = 0; begin < rows; begin += kBlock)
      for (std::size_t pass = 0; pass < kGroup; ++pass) {
        const std::size_t end = std::min(begin + kBlock, rows);
        found += kernel.find(at, query, begin, end) == end ? 0 : 1;
      }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found != 0) std::fprintf(stderr, "ordering_census: a position passed\n");
    best = run == 0 ? s : std::min(best, s);
  }
  std::printf("%s kernel, %zu dimensions, %zu positions: %.4f ns per position\n", kernel.name, dims,
              rows, 1e9 * best / static_cast<double>(kGroup * rows));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--scan") {
    scan_rate(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--header") {
    std::printf(
        "| shape | rows | method | passes | exchanges | searches per exchange | positions "
        "per exchange | of them in searches that find nothing | under a coarse bound below 8, "
        "below 32 | chunks per exchange | passing chunks per exchange (past the range "
        "only) | coarse survivors per exchange | survivors failing the real test | aligned "
        "chunks a summary keeps: least keys, staircase | coarse pass rate by dimension | sample | "
        "one "
        "thread: time, per exchange, per position |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: ordering_census --header | INPUT LABEL [SAMPLE] | --scan DIMS ROWS\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::uint64_t sample = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  taking_watch watch;
  {
    relcalc::line_reader in(fd);
    relcalc::output_buffer nowhere;
    relcalc::run(in, nowhere, 1, watch);
  }
  close(fd);
  for (relcalc::table& t : watch.tables) {
    if (t.is_base) continue;
    t.rows.shrink_to_fit();
    print_table(argv[2], t, sample);
  }
  return 0;
}
