// The radix sort of 64-bit words by their upper half. This file's external
// interface is sort_by_upper_half (radix_sort.h).
#include "radix_sort.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace relcalc {

// Least significant digit first: each pass distributes the words by 11 bits
// of the key, in the order it finds them, so it is stable, and after the
// pass on the top bits the words are in key order with equal keys in their
// first order. Three passes cover the 32 bits; a pass whose bits every word
// shares would leave the order as it is, and is skipped. Cost: a count and
// a move of every word per pass that is not skipped, against the n log n
// comparisons of a comparison sort (at 10^6 one-column rows, about a quarter
// less processor time for the whole run).
std::uint64_t* sort_by_upper_half(std::uint64_t* words, std::uint64_t* spare, std::size_t n) {
  constexpr unsigned kBits = 11;
  constexpr std::uint64_t kDigits = std::uint64_t{1} << kBits;
  std::uint64_t* from = words;
  std::uint64_t* to = spare;
  if (n == 0) return from;
  std::vector<std::size_t> start(kDigits);
  for (unsigned shift = 32; shift < 64; shift += kBits) {
    auto digit = [shift](std::uint64_t w) {
      return static_cast<std::size_t>((w >> shift) & (kDigits - 1));
    };
    std::fill(start.begin(), start.end(), 0);
    for (std::size_t t = 0; t < n; ++t) ++start[digit(from[t])];
    if (start[digit(from[0])] == n) continue;
    std::size_t sum = 0;
    for (std::size_t& s : start) sum += std::exchange(s, sum);
    for (std::size_t t = 0; t < n; ++t) to[start[digit(from[t])]++] = from[t];
    std::swap(from, to);
  }
  return from;
}

}  // namespace relcalc
