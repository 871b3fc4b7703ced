// The search kernels: the portable one, the wider ones where the build and
// the machine have them, and the choice between them. This file's external
// interface is search_kernels and default_search_kernel (search_kernel.h).
//
// reccmp(a, b) holds when row a is less than or equal to row b in every
// column (quoted values compare as bytes, others as numbers); the exchange
// ordering exchanges the rows at i and j > i when reccmp(row at j, row at
// i), and its simulation (exchange_simulation.cpp) carries the row from i,
// the champion, forward: its search asks for the first position after the
// champion's whose row displaces it, on keys held by position. A kernel
// answers exactly that, fast.
//
// The argument, each point above the code it justifies:
// - coarse_pass: a chunk of positions tested at once on one-byte coarse
//   keys, in vectors, copies of a shared champion masked out;
// - bits_of: the flags as one bit per position, on either byte order;
// - find_from: only coarse survivors inside the range tested on the real
//   keys (real_pass), lowest first, so that the first one to pass is the
//   answer;
// - real_pass, find: the real-key test without a branch per dimension, and
//   the search compiled apart for one to four dimensions;
// - find_avx2, find_from_avx512, usable_kernels: the wider kernels, built
//   and chosen only where the compiler and the machine have them; AVX-512's
//   comparisons give the chunk's bits directly.
#include "search_kernel.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef RELCALC_AVX512_KERNEL
#include <immintrin.h>
#endif

namespace relcalc {

namespace {

constexpr std::size_t kChunk = kSearchPadding;  // positions tested together on coarse keys

// kBytes bytes in one of the compiler's generic vectors. The generic vectors
// compile to the instructions of the function they are inlined into, so
// every search below is always inlined into one kernel.
template <std::size_t kBytes>
struct byte_vector {
  typedef std::uint8_t type __attribute__((vector_size(kBytes)));
};

// One bit per flag byte of `flags` (0xff or 0 each), the first byte's in
// the lowest bit.
//
// Each byte's low bit is kept, and one multiplication gathers the eight of
// a word into its top byte: the byte at place i, 1 or 0, times the factor
// whose byte j is 2^(7-j), adds 2^(8(i+j)+7-j), which for i + j = 7 is bit
// 56 + i; the other products fall below bit 56, each on a bit of its own, so
// no carry reaches the top byte. Reading bytes into a word puts the first
// byte lowest only on a little-endian machine, so a big-endian one swaps the
// word's bytes first.
[[gnu::always_inline]] inline std::uint64_t bits_of(const std::uint8_t* flags) {
  std::uint64_t bits = 0;
  for (std::size_t w = 0; w < kChunk; w += 8) {
    std::uint64_t word;
    std::memcpy(&word, flags + w, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    bits |= ((word & 0x0101010101010101u) * 0x0102040810204080u >> 56) << w;
  }
  return bits;
}

// The number of dimensions: kDims where it is known when compiling, else the
// positions' own.
template <std::size_t kDims>
[[gnu::always_inline]] inline std::size_t dims_of(const search_positions& at) {
  return kDims != 0 ? kDims : at.dims;
}

// True when the row at position q displaces the query's row, for kDims
// dimensions (0: as many as the positions have). With the number known, every
// key is compared and the results and-ed, one branch in all instead of one
// per dimension: whether a position passes is the data's to say, and a branch
// the processor cannot foresee costs more than the comparisons it saves.
template <bool kShared, std::size_t kDims>
[[gnu::always_inline]] inline bool real_pass(const search_positions& at, const search_query& query,
                                             std::size_t q) {
  const std::int32_t* value = &at.value[q * at.value_stride];
  if constexpr (kDims == 0) {
    return kShared ? displaces(value, at.identity[q], query.bound, query.identity, at.dims)
                   : within(value, query.bound, at.dims);
  } else {
    bool passes = !kShared || at.identity[q] != query.identity;
    for (std::size_t k = 0; k < kDims; ++k) passes &= value[k] <= query.bound[k];
    return passes;
  }
}

// Tests the chunk of kChunk positions from p on the coarse keys, for vectors
// of kVector bytes, and returns one bit per position, the first lowest: set
// where the position passes.
//
// For each dimension the chunk's coarse keys are loaded as kChunk / kVector
// vectors and compared with the coarse bound, all bytes at once; the results
// are and-ed into one flag byte per position. With a shared identity the
// flags start from the identity test, so that copies of the query's row,
// which pass the key test, are dropped in the same step. A chunk whose flags
// are all 0 is passed over without touching the real keys; that is where the
// time goes, so it is the part written in vectors, and the flags are turned
// into bits only for a chunk where some position passes.
template <std::size_t kVector, bool kShared, std::size_t kDims>
[[gnu::always_inline]] inline std::uint64_t coarse_pass(const search_positions& at, std::size_t p,
                                                        const search_query& query) {
  using bytes = typename byte_vector<kVector>::type;
  constexpr std::size_t kParts = kChunk / kVector;
  bytes part[kParts];
  for (bytes& b : part) b = bytes{} - 1;
  if (kShared) {
    std::uint8_t other[kChunk];
    for (std::size_t t = 0; t < kChunk; ++t)
      other[t] = at.identity[p + t] != query.identity ? 0xff : 0;
    std::memcpy(part, other, kChunk);
  }
  for (std::size_t k = 0; k < dims_of<kDims>(at); ++k) {
    const std::uint8_t* v = &at.coarse[k * at.stride + p];
    const std::uint8_t limit = query.coarse_bound[k];
    for (std::size_t q = 0; q < kParts; ++q) {
      bytes here;
      std::memcpy(&here, v + q * kVector, kVector);
      part[q] &= reinterpret_cast<bytes>(here <= limit);
    }
  }
  bytes either = part[0];
  for (std::size_t q = 1; q < kParts; ++q) either |= part[q];
  std::uint64_t words[kVector / 8];
  std::memcpy(words, &either, sizeof words);
  std::uint64_t any = 0;
  for (std::uint64_t w : words) any |= w;
  if (any == 0) return 0;
  std::uint8_t flags[kChunk];
  std::memcpy(flags, part, kChunk);
  return bits_of(flags);
}

// The first position of the chunk from p whose bit is set in `bits` (one per
// position, the first lowest), that lies before `to` and whose row passes on
// the real keys (real_pass); `to` when there is none.
template <bool kShared, std::size_t kDims>
[[gnu::always_inline]] inline std::size_t first_real_pass(const search_positions& at,
                                                          const search_query& query, std::size_t p,
                                                          std::size_t to, std::uint64_t bits) {
  if (to - p < kChunk) bits &= (std::uint64_t{1} << (to - p)) - 1;
  for (; bits != 0; bits &= bits - 1) {
    const std::size_t q = p + static_cast<std::size_t>(__builtin_ctzll(bits));
    if (real_pass<kShared, kDims>(at, query, q)) return q;
  }
  return to;
}

// The first position in [p, to) whose row displaces the query's: `to` when
// there is none.
//
// The set bits of a chunk are taken lowest first, and only positions inside
// [p, to) are checked on the real keys (padding and positions past `to` may
// pass the coarse test, and the last chunk's bits from `to` on are cleared).
// Coarse keys keep order, so a position that fails on them fails on the real
// keys: the first position that passes both is the answer.
// Where no other position holds the query's identity (not shared), the
// identities are not read at all.
template <std::size_t kVector, bool kShared, std::size_t kDims>
[[gnu::always_inline]] inline std::size_t find_from(const search_positions& at,
                                                    const search_query& query, std::size_t p,
                                                    std::size_t to) {
  for (; p < to; p += kChunk) {
    std::uint64_t bits = coarse_pass<kVector, kShared, kDims>(at, p, query);
    if (bits == 0) continue;
    const std::size_t q = first_real_pass<kShared, kDims>(at, query, p, to, bits);
    if (q != to) return q;
  }
  return to;
}

template <std::size_t kVector, std::size_t kDims>
[[gnu::always_inline]] inline std::size_t find_in(const search_positions& at,
                                                  const search_query& query, std::size_t from,
                                                  std::size_t to) {
  if (query.shared) return find_from<kVector, true, kDims>(at, query, from, to);
  return find_from<kVector, false, kDims>(at, query, from, to);
}

// `search` compiled for `dims` dimensions: apart for one to four (most tables
// have few columns), and once for any number (0).
template <typename Search>
[[gnu::always_inline]] inline std::size_t by_dims(std::size_t dims, Search search) {
  switch (dims) {
    case 1:
      return search.template operator()<1>();
    case 2:
      return search.template operator()<2>();
    case 3:
      return search.template operator()<3>();
    case 4:
      return search.template operator()<4>();
    default:
      return search.template operator()<0>();
  }
}

// The search on generic vectors of kVector bytes, by the number of
// dimensions (by_dims).
template <std::size_t kVector>
[[gnu::always_inline]] inline std::size_t find(const search_positions& at,
                                               const search_query& query, std::size_t from,
                                               std::size_t to) {
  return by_dims(
      at.dims, [&]<std::size_t kDims>() __attribute__((always_inline)) {
        return find_in<kVector, kDims>(at, query, from, to);
      });
}

// The search on the 16-byte vectors that every target machine has.
std::size_t find_portable(const search_positions& at, const search_query& query, std::size_t from,
                          std::size_t to) {
  return find<16>(at, query, from, to);
}

#ifdef RELCALC_AVX2_KERNEL
// The search on 32-byte vectors, for machines with AVX2; usable_kernels
// offers it only where the processor has them.
__attribute__((target("avx2"))) std::size_t find_avx2(const search_positions& at,
                                                      const search_query& query, std::size_t from,
                                                      std::size_t to) {
  return find<32>(at, query, from, to);
}
#endif

#ifdef RELCALC_AVX512_KERNEL
// find_from on 64-byte vectors with AVX-512's mask registers: a chunk is one
// vector per dimension, and each comparison gives the chunk's bits at once,
// one per position, the first lowest, so the flags are never held as bytes.
// The rest is find_from's (first_real_pass).
template <bool kShared, std::size_t kDims>
__attribute__((target("avx512f,avx512bw"))) std::size_t find_from_avx512(const search_positions& at,
                                                                         const search_query& query,
                                                                         std::size_t p,
                                                                         std::size_t to) {
  static_assert(kChunk == 64);
  for (; p < to; p += kChunk) {
    std::uint64_t bits = ~std::uint64_t{0};
    if (kShared) {
      const __m512i id = _mm512_set1_epi32(static_cast<int>(query.identity));
      bits = 0;
      for (std::size_t q = 0; q < 4; ++q)
        bits |= std::uint64_t{_mm512_cmpneq_epu32_mask(_mm512_loadu_si512(at.identity + p + 16 * q),
                                                       id)}
                << (16 * q);
    }
    for (std::size_t k = 0; k < dims_of<kDims>(at); ++k)
      bits &= _mm512_cmple_epu8_mask(_mm512_loadu_si512(&at.coarse[k * at.stride + p]),
                                     _mm512_set1_epi8(static_cast<char>(query.coarse_bound[k])));
    if (bits == 0) continue;
    const std::size_t q = first_real_pass<kShared, kDims>(at, query, p, to, bits);
    if (q != to) return q;
  }
  return to;
}

template <std::size_t kDims>
__attribute__((target("avx512f,avx512bw"))) std::size_t find_in_avx512(const search_positions& at,
                                                                       const search_query& query,
                                                                       std::size_t from,
                                                                       std::size_t to) {
  if (query.shared) return find_from_avx512<true, kDims>(at, query, from, to);
  return find_from_avx512<false, kDims>(at, query, from, to);
}

// The search for machines with AVX-512 (F and BW), by the number of
// dimensions as find; usable_kernels offers it only where the processor has
// them.
__attribute__((target("avx512f,avx512bw"))) std::size_t find_avx512(const search_positions& at,
                                                                    const search_query& query,
                                                                    std::size_t from,
                                                                    std::size_t to) {
  return by_dims(
      at.dims, [&]<std::size_t kDims>() __attribute__((always_inline)) {
        return find_in_avx512<kDims>(at, query, from, to);
      });
}
#endif

// The kernels this build holds and this machine runs, the portable one first.
std::vector<search_kernel> usable_kernels() {
  std::vector<search_kernel> kernels = {{"portable", find_portable}};
#ifdef RELCALC_AVX2_KERNEL
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", find_avx2});
#endif
#ifdef RELCALC_AVX512_KERNEL
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    kernels.push_back({"avx512", find_avx512});
#endif
  return kernels;
}

}  // namespace

std::span<const search_kernel> search_kernels() {
  static const std::vector<search_kernel> kernels = usable_kernels();
  return kernels;
}

const search_kernel& default_search_kernel() {
  static const search_kernel& chosen = []() -> const search_kernel& {
    std::span<const search_kernel> kernels = search_kernels();
    if (const char* name = std::getenv("RELCALC_KERNEL")) {
      for (const search_kernel& k : kernels)
        if (std::string_view(k.name) == name) return k;
    }
    return kernels.back();
  }();
  return chosen;
}

}  // namespace relcalc
