#include "exchange_simulation.h"

#include <algorithm>
#include <limits>

namespace relcalc {

namespace {

constexpr std::size_t kNear = 4;     // positions tested one by one first
constexpr std::size_t kChunk = 32;   // positions tested together
constexpr std::size_t kBlock = 512;  // positions sharing one set of minima

// The exchange ordering over keys held by position, dimension by dimension,
// so that the search for the next row that is less-or-equal to the current
// one tests many positions at once. Each block of positions keeps a lower
// bound of its keys per dimension; a block whose bound lies above the current
// row's in some dimension cannot hold such a row and is skipped. Invariant:
// at_value_[k * n + p] is the key in dimension k of row_at_[p], the row at
// position p, and block_min_ is at most every key of its block.
class simulation {
 public:
  explicit simulation(const exchange_keys& keys)
      : keys_(keys), d_(keys.dims), n_(keys.rows()), blocks_((n_ + kBlock - 1) / kBlock) {
    at_value_.resize(d_ * n_ + kChunk);
    at_identity_.resize(n_ + kChunk);
    row_at_.resize(n_);
    block_min_.assign(blocks_ * d_, std::numeric_limits<std::int32_t>::max());
    loose_.resize(blocks_);
    for (std::size_t p = 0; p < n_; ++p) place(p, static_cast<std::uint32_t>(p));
  }

  __attribute__((target_clones("avx512f", "avx2", "default")))
  std::vector<std::size_t> run() {
    std::vector<std::size_t> order(n_);
    for (std::size_t p = 0; p < n_; ++p) order[p] = p;
    for (std::size_t i = 0; i + 1 < n_; ++i) {
      auto champion = static_cast<std::uint32_t>(order[i]);
      for (std::size_t j = find(i + 1, champion); j < n_; j = find(j + 1, champion)) {
        std::uint32_t displaced = row_at_[j];
        order[j] = champion;
        deposit(j, champion);
        champion = displaced;
      }
      order[i] = champion;
    }
    return order;
  }

 private:
  // Records that `row` stands at position p, lowering its block's minima.
  void place(std::size_t p, std::uint32_t row) {
    row_at_[p] = row;
    at_identity_[p] = keys_.identity[row];
    std::int32_t* m = &block_min_[p / kBlock * d_];
    for (std::size_t k = 0; k < d_; ++k) {
      std::int32_t v = keys_.value[row * d_ + k];
      at_value_[k * n_ + p] = v;
      m[k] = std::min(m[k], v);
    }
  }

  // Puts `row` at position p in place of another; where the row that leaves
  // held one of its block's minima, the block is marked loose.
  void deposit(std::size_t p, std::uint32_t row) {
    std::size_t b = p / kBlock;
    for (std::size_t k = 0; k < d_; ++k)
      if (at_value_[k * n_ + p] == block_min_[b * d_ + k]) loose_[b] = 1;
    place(p, row);
  }

  // Recomputes block b's minima from the keys it holds.
  void tighten(std::size_t b) {
    std::size_t begin = b * kBlock, end = std::min(n_, begin + kBlock);
    for (std::size_t k = 0; k < d_; ++k) {
      const std::int32_t* v = &at_value_[k * n_];
      block_min_[b * d_ + k] = *std::min_element(v + begin, v + end);
    }
    loose_[b] = 0;
  }

  // True when block b's minima rule out every row less-or-equal to `limit`.
  bool excluded(std::size_t b, const std::int32_t* limit) const {
    const std::int32_t* m = &block_min_[b * d_];
    for (std::size_t k = 0; k < d_; ++k)
      if (m[k] > limit[k]) return true;
    return false;
  }

  // True when the row at position p is less-or-equal to `limit` and not of
  // identity `id`.
  bool passes(std::size_t p, const std::int32_t* limit, std::uint32_t id) const {
    if (at_identity_[p] == id) return false;
    for (std::size_t k = 0; k < d_; ++k)
      if (at_value_[k * n_ + p] > limit[k]) return false;
    return true;
  }

  // Bit t set where position p + t passes; positions past the last row hold
  // padding and may be set.
  std::uint32_t chunk_mask(std::size_t p, const std::int32_t* limit, std::uint32_t id) const {
    std::int32_t fails[kChunk];
    const std::uint32_t* ids = &at_identity_[p];
    for (std::size_t t = 0; t < kChunk; ++t) fails[t] = ids[t] == id;
    for (std::size_t k = 0; k < d_; ++k) {
      const std::int32_t* v = &at_value_[k * n_ + p];
      const std::int32_t lim = limit[k];
      for (std::size_t t = 0; t < kChunk; ++t) fails[t] |= v[t] > lim;
    }
    std::uint32_t mask = 0;
    for (std::size_t t = 0; t < kChunk; ++t) mask |= static_cast<std::uint32_t>(fails[t] == 0) << t;
    return mask;
  }

  // The first position in [from, end) that passes, or end. The first few are
  // tested one by one, as a match often stands close; then chunks of
  // positions at once, the last one cut off at end.
  std::size_t search(std::size_t from, std::size_t end, const std::int32_t* limit,
                     std::uint32_t id) const {
    std::size_t p = from;
    for (std::size_t near = std::min(end, from + kNear); p < near; ++p)
      if (passes(p, limit, id)) return p;
    for (; p < end; p += kChunk) {
      std::uint32_t mask = chunk_mask(p, limit, id);
      if (end - p < kChunk) mask &= (std::uint32_t{1} << (end - p)) - 1;
      if (mask != 0) return p + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return end;
  }

  // The first position from `from` on whose row is less-or-equal to
  // `champion` and not identical to it, or n.
  std::size_t find(std::size_t from, std::uint32_t champion) {
    const std::int32_t* limit = &keys_.bound[champion * d_];
    const std::uint32_t id = keys_.identity[champion];
    std::size_t p = from;
    while (p < n_) {
      std::size_t b = p / kBlock;
      std::size_t end = std::min(n_, (b + 1) * kBlock);
      bool whole = p == b * kBlock;
      if (whole && excluded(b, limit)) {
        p = end;
        continue;
      }
      std::size_t found = search(p, end, limit, id);
      if (found < end) return found;
      if (whole && loose_[b]) tighten(b);
      p = end;
    }
    return n_;
  }

  const exchange_keys& keys_;
  const std::size_t d_;
  const std::size_t n_;
  const std::size_t blocks_;
  std::vector<std::int32_t> at_value_;      // by dimension, then position; padded
  std::vector<std::uint32_t> at_identity_;  // by position; padded
  std::vector<std::uint32_t> row_at_;       // by position
  std::vector<std::int32_t> block_min_;     // by block, then dimension
  std::vector<std::uint8_t> loose_;         // 1 where a minimum may be too low
};

}  // namespace

std::vector<std::size_t> simulate_exchanges(const exchange_keys& keys) {
  return simulation(keys).run();
}

}  // namespace relcalc
