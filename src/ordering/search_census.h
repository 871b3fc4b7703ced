// A count of what the exchange ordering's searches do, for benchmarks and
// tests: a search kernel that answers as another one does and counts each
// search's work beside it. The program never uses it. This file's external
// interface is search_census_counts and search_census.
#ifndef RELCALC_SEARCH_CENSUS_H_
#define RELCALC_SEARCH_CENSUS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "search_kernel.h"

namespace relcalc {

// What the searches of a census did. The figures up to narrow_positions
// count every search; the others count only the searches re-tested (every sample-th,
// search_census), position by position on the keys, whatever way the kernel
// found its answer. A search's range is its positions from `from` to the
// answer, the answer included, or to `to` where it found none. Chunks are 64
// positions from a search's `from` on, as a kernel that tests one chunk after
// another reads them; aligned chunks are the chunks from a multiple of 64.
struct search_census_counts {
  // Dimensions whose coarse passes are counted one by one (the first ones).
  static constexpr std::size_t kDims = 8;

  std::uint64_t finds = 0;                // searches
  std::uint64_t positions = 0;            // positions in the searches' ranges
  std::uint64_t chunks = 0;               // chunks that meet the searches' ranges
  std::uint64_t fruitless_positions = 0;  // positions of the searches that found none
  // Positions of the searches whose champion has, in some dimension, a
  // coarse bound below kNarrow[t]: where a bitmap of the keys below it in that
  // dimension would pass few positions.
  static constexpr std::array<std::uint8_t, 2> kNarrow = {8, 32};
  std::array<std::uint64_t, 2> narrow_positions{};

  std::uint64_t tested_finds = 0;      // searches re-tested
  std::uint64_t tested_positions = 0;  // positions in their ranges
  std::uint64_t tested_chunks = 0;     // chunks that meet their ranges
  // Of those chunks, the ones where some of the chunk's 64 positions passes
  // the coarse test (padding and positions past `to` included, as a chunk's
  // vector test reads them), and among those the ones where only positions
  // past `to` pass.
  std::uint64_t passed_chunks = 0;
  std::uint64_t outside_chunks = 0;
  // Positions in the ranges that pass the coarse test and hold no copy of the
  // champion, and those of them that fail the real test.
  std::uint64_t survivors = 0;
  std::uint64_t false_survivors = 0;
  // Aligned chunks that meet the ranges, and those of them whose least coarse
  // key in every dimension, over the chunk's rows as they stand, is within
  // the champion's coarse bound: the chunks that a summary of least keys
  // per chunk could not skip.
  std::uint64_t aligned_chunks = 0;
  std::uint64_t kept_chunks = 0;
  // Aligned chunks that a staircase summary could not skip: the chunk's rows
  // cut into kSteps steps by their coarse key in the first dimension, and for
  // each step the least coarse key in every other dimension. A chunk is kept
  // where some step at or below the champion's first bound holds rows and has
  // every other least key within its bound.
  static constexpr std::size_t kSteps = 8;
  std::uint64_t staircase_chunks = 0;
  // Positions in the ranges that pass the coarse test in dimension k alone.
  std::array<std::uint64_t, kDims> dimension_passes{};
};

// A census of searches: while it lives, its kernel answers every search as
// `inner` does and counts it; every sample-th search is re-tested position
// by position as well. One census at a time, and its searches on the thread
// that made it.
class search_census {
 public:
  // Starts the census. REQUIRES: sample >= 1, and no other census lives.
  explicit search_census(const search_kernel& inner, std::uint64_t sample = 1);
  ~search_census();
  search_census(const search_census&) = delete;
  search_census& operator=(const search_census&) = delete;

  // The kernel that answers as `inner` and counts.
  const search_kernel& kernel() const { return kernel_; }
  // What the searches have done so far.
  const search_census_counts& counts() const { return counts_; }

  // Answers one search through the inner kernel and counts it: what the
  // census kernel calls. REQUIRES: called on the census's own thread.
  std::size_t find(const search_positions& at, const search_query& query, std::size_t from,
                   std::size_t to);

 private:
  // Re-tests the search [from, to) that answered `answer`, position by
  // position.
  void retest(const search_positions& at, const search_query& query, std::size_t from,
              std::size_t to, std::size_t answer);

  const search_kernel& inner_;
  const std::uint64_t sample_;
  const search_kernel kernel_;
  const std::thread::id owner_;
  search_census_counts counts_;
};

}  // namespace relcalc

#endif  // RELCALC_SEARCH_CENSUS_H_
