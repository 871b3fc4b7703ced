/*
 * Checks that chunk_hash depends only on the sequence of bytes given since construction or the
 * last reset, comparing incremental hashing with hashing in one call.
 */
#include "chunk_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace relcalc {
namespace {

std::uint64_t hash_whole(const std::string& s) {
  chunk_hash h;
  h.update(s.data(), s.size());
  return h.value();
}

// The same bytes give the same value however they are cut into pieces, and
// changing, adding or removing one byte changes it.
TEST(ChunkHash, DependsOnTheBytesAloneNotOnThePieces) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    std::string s(rng() % 200, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 4);
    chunk_hash pieces;
    for (std::size_t at = 0; at < s.size();) {
      // The piece may be empty, so an update with no bytes must leave the value unchanged.
      std::size_t n = std::min<std::size_t>(s.size() - at, rng() % 40);
      pieces.update(s.data() + at, n);
      at += n;
    }
    const std::uint64_t whole = hash_whole(s);
    EXPECT_EQ(pieces.value(), whole);
    if (s.empty()) continue;
    std::string changed = s;
    char& byte = changed[rng() % s.size()];
    // The mask is 1 to 3, never 0, so the byte really changes.
    byte = static_cast<char>(byte ^ static_cast<char>(1 + rng() % 3));
    EXPECT_NE(hash_whole(changed), whole);
    // An added zero byte must count too.
    EXPECT_NE(hash_whole(s + '\0'), whole);
    EXPECT_NE(hash_whole(s.substr(1)), whole);
  }
}

TEST(ChunkHash, ResetForgetsTheBytesGiven) {
  chunk_hash h;
  h.update("abc", 3);
  h.reset();
  h.update("xy", 2);
  EXPECT_EQ(h.value(), hash_whole("xy"));
  h.reset();
  EXPECT_EQ(h.value(), hash_whole(""));
}

}  // namespace
}  // namespace relcalc
