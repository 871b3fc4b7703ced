// The census of the ordering's searches. This file's external interface is
// search_census (search_census.h).
//
// A search kernel is a plain function, so the census kernel reaches its
// census through the one census that lives. It asks the inner kernel for the
// answer and counts only what the search was asked and what it answered;
// the figures of coarse and real tests come from a test of its own, position
// by position on the keys that every kernel reads (search_positions), so
// that they stay the same whether a kernel tests every chunk, skips some, or
// tests them in another order. A kernel's answer is the first position of
// the range that passes the real test; the re-test asserts that it is.
#include "search_census.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace relcalc {

namespace {

constexpr std::size_t kChunk = kSearchPadding;  // positions of a chunk

// The census that lives, or none.
std::atomic<search_census*> living{nullptr};

// The census kernel's search: the living census's.
std::size_t census_find(const search_positions& at, const search_query& query, std::size_t from,
                        std::size_t to) {
  search_census* census = living.load(std::memory_order_relaxed);
  assert(census != nullptr);
  return census->find(at, query, from, to);
}

// True when the row at position p passes the coarse test: every coarse key
// within its bound, and, for a shared identity, no copy of the champion.
bool coarse_survives(const search_positions& at, const search_query& query, std::size_t p) {
  if (query.shared && at.identity[p] == query.identity) return false;
  for (std::size_t k = 0; k < at.dims; ++k)
    if (at.coarse[k * at.stride + p] > query.coarse_bound[k]) return false;
  return true;
}

// True when the least coarse key in every dimension of the rows at positions
// [begin, stop) is within the query's coarse bound.
bool least_keys_pass(const search_positions& at, const search_query& query, std::size_t begin,
                     std::size_t stop) {
  for (std::size_t k = 0; k < at.dims; ++k) {
    const std::uint8_t* keys = &at.coarse[k * at.stride];
    if (*std::min_element(keys + begin, keys + stop) > query.coarse_bound[k]) return false;
  }
  return true;
}

// True when the staircase summary of the rows at positions [begin, stop)
// keeps them (search_census_counts::staircase_chunks).
bool staircase_passes(const search_positions& at, const search_query& query, std::size_t begin,
                      std::size_t stop) {
  constexpr std::size_t kSteps = search_census_counts::kSteps, kHeight = 256 / kSteps;
  const std::size_t last = query.coarse_bound[0] / kHeight;
  for (std::size_t step = 0; step <= last; ++step) {
    bool held = false, within = true;
    for (std::size_t p = begin; p < stop; ++p) held |= at.coarse[p] / kHeight == step;
    for (std::size_t k = 1; k < at.dims && held && within; ++k) {
      std::uint8_t least = UINT8_MAX;
      for (std::size_t p = begin; p < stop; ++p)
        if (at.coarse[p] / kHeight == step) least = std::min(least, at.coarse[k * at.stride + p]);
      within = least <= query.coarse_bound[k];
    }
    if (held && within) return true;
  }
  return false;
}

}  // namespace

search_census::search_census(const search_kernel& inner, std::uint64_t sample)
    : inner_(inner),
      sample_(sample),
      kernel_{"census", census_find},
      owner_(std::this_thread::get_id()) {
  assert(sample >= 1);
  [[maybe_unused]] search_census* before = living.exchange(this);
  assert(before == nullptr);
}

search_census::~search_census() { living.store(nullptr); }

std::size_t search_census::find(const search_positions& at, const search_query& query,
                                std::size_t from, std::size_t to) {
  assert(std::this_thread::get_id() == owner_);
  const std::size_t answer = inner_.find(at, query, from, to);
  const std::size_t end = answer < to ? answer + 1 : to;
  counts_.positions += end - from;
  counts_.chunks += (end - from + kChunk - 1) / kChunk;
  counts_.fruitless_positions += answer < to ? 0 : end - from;
  const std::uint8_t lowest = *std::min_element(query.coarse_bound, query.coarse_bound + at.dims);
  for (std::size_t t = 0; t < counts_.kNarrow.size(); ++t)
    counts_.narrow_positions[t] += lowest < counts_.kNarrow[t] ? end - from : 0;
  if (counts_.finds++ % sample_ == 0) retest(at, query, from, to, answer);
  return answer;
}

void search_census::retest(const search_positions& at, const search_query& query, std::size_t from,
                           std::size_t to, std::size_t answer) {
  const std::size_t end = answer < to ? answer + 1 : to;
  search_census_counts& c = counts_;
  ++c.tested_finds;
  c.tested_positions += end - from;
  if (from == end) return;
  // The chunks from `from` on, each read whole.
  for (std::size_t p = from; p < end; p += kChunk) {
    ++c.tested_chunks;
    bool inside = false, outside = false;
    for (std::size_t q = p; q < p + kChunk; ++q) {
      if (!coarse_survives(at, query, q)) continue;
      (q < to ? inside : outside) = true;
    }
    c.passed_chunks += inside || outside ? 1 : 0;
    c.outside_chunks += !inside && outside ? 1 : 0;
  }
  // The range's positions, on coarse keys and then on real ones.
  [[maybe_unused]] std::size_t first = to;
  for (std::size_t q = from; q < end; ++q) {
    for (std::size_t k = 0; k < std::min(at.dims, search_census_counts::kDims); ++k)
      c.dimension_passes[k] += at.coarse[k * at.stride + q] <= query.coarse_bound[k] ? 1 : 0;
    if (!coarse_survives(at, query, q)) continue;
    ++c.survivors;
    if (displaces(&at.value[q * at.value_stride], at.identity[q], query.bound, query.identity,
                  at.dims)) {
      first = std::min(first, q);
    } else {
      ++c.false_survivors;
    }
  }
  assert(first == answer);
  // The aligned chunks, by the least coarse keys of their rows.
  for (std::size_t chunk = from / kChunk; chunk * kChunk < end; ++chunk) {
    ++c.aligned_chunks;
    const std::size_t begin = chunk * kChunk, stop = std::min(begin + kChunk, at.rows);
    c.kept_chunks += least_keys_pass(at, query, begin, stop) ? 1 : 0;
    c.staircase_chunks += staircase_passes(at, query, begin, stop) ? 1 : 0;
  }
}

}  // namespace relcalc
