#include "radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace relcalc {
namespace {

// Against a stable comparison sort of the same words, on keys that differ
// only in the low digit, only in the high one, in none, and anywhere, signed.
TEST(RadixSort, SortsByTheUpperHalfStablyAsSignedKeys) {
  std::mt19937 rng(5);
  const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
      {0, 0}, {-3, 3}, {0, 2047}, {1 << 22, (1 << 22) + 5}, {INT32_MIN, INT32_MAX}};
  for (auto [low, high] : ranges) {
    for (std::size_t n : {0u, 1u, 2u, 100u, 5000u}) {
      std::uniform_int_distribution<std::int32_t> key(low, high);
      std::vector<std::uint64_t> words(n), spare(n);
      for (std::size_t t = 0; t < n; ++t)
        words[t] = key_word(key(rng), static_cast<std::uint32_t>(t));
      std::vector<std::uint64_t> expected = words;
      std::stable_sort(expected.begin(), expected.end(),
                       [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
      const std::uint64_t* sorted = sort_by_upper_half(words.data(), spare.data(), n);
      ASSERT_EQ(std::vector<std::uint64_t>(sorted, sorted + n), expected)
          << "keys " << low << ".." << high << ", " << n << " words";
    }
  }
  EXPECT_LT(key_word(-1, 0), key_word(0, 0));
}

}  // namespace
}  // namespace relcalc
