// A stable sort of 64-bit words by their upper half, the key, with whatever
// the lower half carries riding along. This file's external interface is
// sort_by_upper_half and key_word.
#ifndef RELCALC_RADIX_SORT_H_
#define RELCALC_RADIX_SORT_H_

#include <cstddef>
#include <cstdint>

namespace relcalc {

// The word that sorts by `key` as a signed number, carrying `payload`.
inline std::uint64_t key_word(std::int32_t key, std::uint32_t payload) {
  return std::uint64_t{static_cast<std::uint32_t>(key) ^ 0x80000000u} << 32 | payload;
}

// Sorts the n words at `words` by their upper 32 bits, keeping the order of
// words whose upper halves are equal, with `spare` (room for n words) as the
// second buffer; returns the one of the two that holds the sorted words.
std::uint64_t* sort_by_upper_half(std::uint64_t* words, std::uint64_t* spare, std::size_t n);

}  // namespace relcalc

#endif  // RELCALC_RADIX_SORT_H_
