#include "growing_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace relcalc {
namespace {

// True when `buffer` holds exactly 0, 1, ..., n - 1 (mod 2^32).
bool holds_count_up(const growing_buffer<std::uint32_t>& buffer, std::size_t n) {
  if (buffer.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (buffer[i] != static_cast<std::uint32_t>(i)) return false;
  return true;
}

TEST(GrowingBuffer, KeepsItsElementsThroughGrowthShrinkMovesAndCopies) {
  growing_buffer<std::uint32_t> empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.data(), nullptr);
  empty.shrink_to_fit();
  EXPECT_EQ(empty.capacity(), 0u);

  // Large enough that the allocator moves the block as it grows, through
  // every size on the way.
  const std::size_t large = std::size_t{3} << 20;
  growing_buffer<std::uint32_t> numbers;
  for (std::size_t i = 0; i < large; ++i) {
    numbers.push_back(static_cast<std::uint32_t>(i));
    ASSERT_EQ(numbers.back(), static_cast<std::uint32_t>(i));
  }
  EXPECT_TRUE(holds_count_up(numbers, large));
  EXPECT_GT(numbers.capacity(), large);
  numbers.shrink_to_fit();
  EXPECT_EQ(numbers.capacity(), large);
  EXPECT_TRUE(holds_count_up(numbers, large));
  numbers.push_back(static_cast<std::uint32_t>(large));  // grows again after the shrink
  EXPECT_TRUE(holds_count_up(numbers, large + 1));

  const growing_buffer<std::uint32_t> copy(numbers);
  EXPECT_TRUE(holds_count_up(copy, large + 1));
  EXPECT_NE(copy.data(), numbers.data());

  const std::uint32_t* block = numbers.data();
  growing_buffer<std::uint32_t> moved(std::move(numbers));
  EXPECT_EQ(moved.data(), block);
  EXPECT_EQ(numbers.size(), 0u);  // NOLINT(bugprone-use-after-move): moving empties it
  EXPECT_EQ(numbers.data(), nullptr);
  numbers.push_back(7);  // a buffer moved from is usable again
  EXPECT_EQ(numbers[0], 7u);

  moved = std::move(numbers);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], 7u);
  moved = copy;
  EXPECT_TRUE(holds_count_up(moved, large + 1));
}

TEST(GrowingBuffer, AppendsRunsAndReservesRoom) {
  growing_buffer<char> text;
  text.append("", 0);
  EXPECT_EQ(text.data(), nullptr);
  text.reserve(5);
  EXPECT_GE(text.capacity(), 5u);
  const char* block = text.data();
  text.append("ab", 2);
  text.append("cde", 3);
  EXPECT_EQ(text.data(), block);  // within the room reserved, nothing moves
  // A run longer than the doubled room: the buffer grows to hold it at once.
  const std::string long_run(1000, 'x');
  text.append(long_run.data(), long_run.size());
  EXPECT_EQ(std::string(text.data(), text.size()), "abcde" + long_run);
  text.shrink_to_fit();
  EXPECT_EQ(text.capacity(), text.size());
  EXPECT_EQ(std::string(text.data(), text.size()), "abcde" + long_run);
}

}  // namespace
}  // namespace relcalc
