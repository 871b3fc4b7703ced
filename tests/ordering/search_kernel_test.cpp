#include "search_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace relcalc {
namespace {

// Random positions, each coarse key the real key scaled down, as the
// simulation keeps them; small key ranges so that matches, failures on the
// real keys after a coarse pass, and shared identities all occur.
struct random_positions {
  random_positions(std::mt19937& rng, std::size_t dims, std::size_t rows, int range)
      : stride(rows + kSearchPadding), coarse(dims * stride), identity(stride), value(dims * rows) {
    std::uniform_int_distribution<int> key(0, range - 1);
    std::uniform_int_distribution<std::uint32_t> id(0, static_cast<std::uint32_t>(rows / 2));
    for (std::size_t p = 0; p < rows; ++p) {
      identity[p] = id(rng);
      for (std::size_t k = 0; k < dims; ++k) {
        value[p * dims + k] = key(rng);
        coarse[k * stride + p] = to_coarse(value[p * dims + k]);
      }
    }
    at = {dims, rows, stride, dims, coarse.data(), identity.data(), value.data()};
  }

  static std::uint8_t to_coarse(std::int32_t key) { return static_cast<std::uint8_t>(key / 4); }

  std::size_t stride;
  std::vector<std::uint8_t> coarse;
  std::vector<std::uint32_t> identity;
  std::vector<std::int32_t> value;
  search_positions at;
};

std::size_t literal_find(const search_positions& at, const search_query& query, std::size_t from,
                         std::size_t to) {
  for (std::size_t p = from; p < to; ++p) {
    bool passes = at.identity[p] != query.identity;
    for (std::size_t k = 0; k < at.dims; ++k) passes &= at.value[p * at.dims + k] <= query.bound[k];
    if (passes) return p;
  }
  return to;
}

TEST(SearchKernel, ThePortableKernelComesFirstAndTheDefaultIsOneOfThem) {
  std::span<const search_kernel> kernels = search_kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(std::string_view(kernels.front().name), "portable");
  bool found = false;
  for (const search_kernel& k : kernels) found |= k.find == default_search_kernel().find;
  EXPECT_TRUE(found);
}

// Every kernel against a plain scan, on ranges that start and end anywhere,
// inside a chunk or at the end of the rows, in one to six dimensions (the
// kernels are compiled apart for up to four).
TEST(SearchKernel, EveryKernelFindsTheFirstMatchInTheRange) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    std::size_t dims = std::uniform_int_distribution<std::size_t>(1, 6)(rng);
    std::size_t rows = std::uniform_int_distribution<std::size_t>(0, 300)(rng);
    int range = std::uniform_int_distribution<int>(4, 400)(rng);
    random_positions positions(rng, dims, rows, range);
    std::vector<std::int32_t> bound(dims);
    std::vector<std::uint8_t> coarse_bound(dims);
    for (int q = 0; q < 20; ++q) {
      for (std::size_t k = 0; k < dims; ++k) {
        bound[k] = std::uniform_int_distribution<int>(-1, range)(rng);
        coarse_bound[k] = random_positions::to_coarse(std::max(bound[k], 0));
      }
      // A query that is not shared holds an identity no position holds.
      const bool shared = q % 2 == 0;
      std::uint32_t id =
          shared && rows > 0 ? positions.identity[rng() % rows] : static_cast<std::uint32_t>(rows);
      const search_query query{coarse_bound.data(), bound.data(), id, shared};
      std::size_t to = rows > 0 ? 1 + rng() % rows : 0;
      std::size_t from = to > 0 ? rng() % (to + 1) : 0;
      if (q == 0) to = rows;
      std::size_t expected = literal_find(positions.at, query, from, to);
      for (const search_kernel& k : search_kernels()) {
        ASSERT_EQ(k.find(positions.at, query, from, to), expected)
            << "kernel " << k.name << ", round " << round << ", [" << from << ", " << to << ")";
      }
    }
  }
}

}  // namespace
}  // namespace relcalc
