#include "search_census.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace relcalc {
namespace {

// Keys held by position in one to four dimensions, each coarse key a quarter
// of its real key, with the padding a search reads past the last row.
struct positions_of {
  positions_of(std::size_t dims, std::size_t rows)
      : stride(rows + kSearchPadding), coarse(dims * stride), identity(stride), value(dims * rows) {
    at = {dims, rows, stride, dims, coarse.data(), identity.data(), value.data()};
  }

  // Sets the key of the row at position p in dimension k.
  void set(std::size_t p, std::size_t k, std::int32_t key) {
    value[p * at.dims + k] = key;
    coarse[k * stride + p] = static_cast<std::uint8_t>(key / 4);
  }

  std::size_t stride;
  std::vector<std::uint8_t> coarse;
  std::vector<std::uint32_t> identity;
  std::vector<std::int32_t> value;
  search_positions at;
};

const search_kernel& portable() { return search_kernels().front(); }

// Every third search re-tested, each answered as the portable kernel answers.
TEST(SearchCensus, AnswersAsThePortableKernelOnRandomKeys) {
  std::mt19937 rng(7);
  search_census census(default_search_kernel(), 3);
  for (int round = 0; round < 100; ++round) {
    const std::size_t dims = 1 + rng() % 4, rows = rng() % 400;
    const int range = 8 + static_cast<int>(rng() % 200);
    positions_of keys(dims, rows);
    for (std::size_t p = 0; p < rows; ++p) {
      keys.identity[p] = static_cast<std::uint32_t>(rng() % (rows / 2 + 1));
      for (std::size_t k = 0; k < dims; ++k)
        keys.set(p, k, static_cast<std::int32_t>(rng() % range));
    }
    std::vector<std::int32_t> bound(dims);
    std::vector<std::uint8_t> coarse_bound(dims);
    for (int q = 0; q < 10; ++q) {
      for (std::size_t k = 0; k < dims; ++k) {
        bound[k] = static_cast<std::int32_t>(rng() % range);
        coarse_bound[k] = static_cast<std::uint8_t>(bound[k] / 4);
      }
      const bool shared = q % 2 == 0 && rows > 0;
      const std::uint32_t id =
          shared ? keys.identity[rng() % rows] : static_cast<std::uint32_t>(rows);
      const search_query query{coarse_bound.data(), bound.data(), id, shared};
      const std::size_t to = rows > 0 ? 1 + rng() % rows : 0, from = rng() % (to + 1);
      ASSERT_EQ(census.kernel().find(keys.at, query, from, to),
                portable().find(keys.at, query, from, to))
          << "round " << round << ", [" << from << ", " << to << ")";
    }
  }
  EXPECT_EQ(census.counts().finds, 1000u);
  EXPECT_EQ(census.counts().tested_finds, 334u);
}

// 130 rows of one dimension, all of key 100 but three: at 10 a key that
// passes the coarse test and fails the real one, at 70 a key that passes
// both, at 90 a copy of the champion; three searches for champions of
// identity 7, the copy's.
TEST(SearchCensus, CountsEachSearchsPositionsChunksAndSurvivors) {
  positions_of keys(1, 130);
  for (std::size_t p = 0; p < 130; ++p) {
    keys.set(p, 0, 100);
    keys.identity[p] = static_cast<std::uint32_t>(1000 + p);
  }
  keys.set(10, 0, 11);
  keys.set(70, 0, 8);
  keys.set(90, 0, 0);
  keys.identity[90] = 7;
  const std::int32_t nine = 9, five = 5;
  const std::uint8_t coarse_nine = 2, coarse_five = 1;
  const search_query up_to_nine{&coarse_nine, &nine, 7, true};
  const search_query up_to_five{&coarse_five, &five, 7, true};

  search_census census(portable());
  // [5, 71): chunks from 5 and 69, both passing inside; survivors 10 and 70,
  // of which 10 fails; aligned chunks 0 and 1, both kept.
  EXPECT_EQ(census.kernel().find(keys.at, up_to_nine, 5, 130), 70u);
  // [71, 100): one chunk, passing only on the padding past the rows; the
  // copy at 90 is no survivor, though its coarse key passes; aligned chunk 1
  // kept by the copy's key.
  EXPECT_EQ(census.kernel().find(keys.at, up_to_nine, 71, 100), 100u);
  // [0, 64): one chunk, passing nowhere; aligned chunk 0, whose least key
  // (10's) is above the bound: not kept.
  EXPECT_EQ(census.kernel().find(keys.at, up_to_five, 0, 64), 64u);

  const search_census_counts& c = census.counts();
  EXPECT_EQ(c.finds, 3u);
  EXPECT_EQ(c.positions, 66u + 29u + 64u);
  EXPECT_EQ(c.chunks, 4u);
  EXPECT_EQ(c.fruitless_positions, 29u + 64u);
  EXPECT_EQ(c.narrow_positions[0], c.positions);
  EXPECT_EQ(c.tested_finds, 3u);
  EXPECT_EQ(c.tested_positions, c.positions);
  EXPECT_EQ(c.tested_chunks, 4u);
  EXPECT_EQ(c.passed_chunks, 3u);
  EXPECT_EQ(c.outside_chunks, 1u);
  EXPECT_EQ(c.survivors, 2u);
  EXPECT_EQ(c.false_survivors, 1u);
  EXPECT_EQ(c.aligned_chunks, 4u);
  EXPECT_EQ(c.kept_chunks, 3u);
  EXPECT_EQ(c.dimension_passes[0], 3u);
}

// 64 rows of two dimensions, half low in the first and high in the second,
// half the other way round: the least keys of the chunk pass a low bound in
// both, while no step of the staircase does.
TEST(SearchCensus, TellsTheStaircaseFromTheLeastKeys) {
  positions_of keys(2, 64);
  for (std::size_t p = 0; p < 64; ++p) {
    keys.set(p, 0, p % 2 == 0 ? 0 : 800);
    keys.set(p, 1, p % 2 == 0 ? 800 : 0);
  }
  const std::int32_t bound[] = {40, 40};
  const std::uint8_t coarse_bound[] = {10, 10};
  search_census census(portable());
  EXPECT_EQ(census.kernel().find(keys.at, {coarse_bound, bound, 64, false}, 0, 64), 64u);
  const search_census_counts& c = census.counts();
  EXPECT_EQ(c.aligned_chunks, 1u);
  EXPECT_EQ(c.kept_chunks, 1u);
  EXPECT_EQ(c.staircase_chunks, 0u);
  EXPECT_EQ(c.narrow_positions[0], 0u);
  EXPECT_EQ(c.narrow_positions[1], 64u);
  EXPECT_EQ(c.survivors, 0u);
  EXPECT_EQ(c.dimension_passes[0], 32u);
  EXPECT_EQ(c.dimension_passes[1], 32u);
}

}  // namespace
}  // namespace relcalc
