// The search at the heart of the exchange ordering: the first position in a
// range whose row is less than or equal to a given row, tested many positions
// at a time on one-byte coarse keys. It is written once for the vector width
// that every machine of the target has (16 bytes: SSE2 on x86-64, NEON on
// aarch64); where the compiler and the C library allow it, versions for wider
// vectors (AVX2 and AVX-512 on x86-64) are built beside it and the widest the
// machine has is chosen at start-up. This file's external interface is search_positions,
// search_query, displaces, search_kernel, search_kernels and
// default_search_kernel.
#ifndef RELCALC_SEARCH_KERNEL_H_
#define RELCALC_SEARCH_KERNEL_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace relcalc {

// The readable entries that coarse and identity must hold past the last row:
// a search reads whole chunks of positions.
constexpr std::size_t kSearchPadding = 64;

// Keys held by position, as the search scans them. Invariant: for a position
// p < rows and a dimension k < dims, coarse[k * stride + p] is the coarse key
// of the row at p, value[p * value_stride + k] its real key and identity[p]
// its identity; a coarse key that is greater than a coarse bound implies a
// real key greater than the real bound; stride >= rows + kSearchPadding,
// value_stride >= dims, and coarse and identity are readable up to
// rows + kSearchPadding in every dimension.
struct search_positions {
  std::size_t dims = 0;
  std::size_t rows = 0;
  std::size_t stride = 0;
  std::size_t value_stride = 0;
  const std::uint8_t* coarse = nullptr;
  const std::uint32_t* identity = nullptr;
  const std::int32_t* value = nullptr;
};

// The row searched for: its bounds, coarse and real, and its identity.
struct search_query {
  const std::uint8_t* coarse_bound = nullptr;  // dims coarse bounds
  const std::int32_t* bound = nullptr;         // dims real bounds
  std::uint32_t identity = 0;
  // True when other rows may share the identity: the search then skips their
  // positions in its vector test already. False promises that no position
  // searched holds it, and the search reads no identity.
  bool shared = false;
};

// True when each of the `dims` real keys `value` is at most its bound in
// `bound`.
[[gnu::always_inline]] inline bool within(const std::int32_t* value, const std::int32_t* bound,
                                          std::size_t dims) {
  for (std::size_t k = 0; k < dims; ++k)
    if (value[k] > bound[k]) return false;
  return true;
}

// True when a row with the real keys `value` and the identity `identity`
// displaces a champion with the real bounds `bound` and the identity
// `champion`: it is less-or-equal to the champion in every one of `dims`
// dimensions and not identical to it. The exchange's test, for the
// simulation and for every kernel alike.
[[gnu::always_inline]] inline bool displaces(const std::int32_t* value, std::uint32_t identity,
                                             const std::int32_t* bound, std::uint32_t champion,
                                             std::size_t dims) {
  return identity != champion && within(value, bound, dims);
}

// A search for the first position p in [from, to) whose row has every real
// key at most the query's bound and an identity other than the query's; `to`
// when there is none.
// REQUIRES: from <= to <= positions.rows.
using search_function = std::size_t (*)(const search_positions& positions,
                                        const search_query& query, std::size_t from,
                                        std::size_t to);

// One version of the search and its name ("portable", "avx2", "avx512").
struct search_kernel {
  const char* name;
  search_function find;
};

// Every kernel that this build contains and this machine can run, the
// portable one first and the widest last. All give the same results.
std::span<const search_kernel> search_kernels();

// The kernel the program uses, chosen on first call: the widest one, or the
// one that the environment variable RELCALC_KERNEL names (a knob for tests and
// benchmarks; a name not in search_kernels() is ignored).
const search_kernel& default_search_kernel();

}  // namespace relcalc

#endif  // RELCALC_SEARCH_KERNEL_H_
