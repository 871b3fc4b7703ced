#include "exchange_simulation.h"

#include <algorithm>

namespace relcalc {

namespace {

constexpr std::size_t kLevels = 256;

// Coarse keys: per dimension, each key and bound replaced by its rank among
// all keys and bounds of that dimension, scaled down to one byte. The scaling
// keeps order (a key at most a bound stays at most it), so a row that fails
// on coarse keys fails on the real ones; a row that passes is then checked
// on the real keys.
void coarse_keys(const exchange_keys& keys, std::vector<std::uint8_t>& value,
                 std::vector<std::uint8_t>& bound) {
  const std::size_t d = keys.dims, n = keys.rows();
  value.resize(d * n);
  bound.resize(d * n);
  std::vector<std::int32_t> all;
  for (std::size_t k = 0; k < d; ++k) {
    all.clear();
    for (std::size_t r = 0; r < n; ++r) {
      all.push_back(keys.value[r * d + k]);
      all.push_back(keys.bound[r * d + k]);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    auto coarse = [&](std::int32_t key) {
      auto rank =
          static_cast<std::uint64_t>(std::lower_bound(all.begin(), all.end(), key) - all.begin());
      return static_cast<std::uint8_t>(rank * kLevels / all.size());
    };
    for (std::size_t r = 0; r < n; ++r) {
      value[r * d + k] = coarse(keys.value[r * d + k]);
      bound[r * d + k] = coarse(keys.bound[r * d + k]);
    }
  }
}

// The exchange ordering over keys held by position, in the layout that the
// search kernels scan: coarse keys dimension by dimension, so that the search
// for the next row that is less-or-equal to the current one tests a chunk of
// positions at once on one-byte keys. Invariant: row_at_[p] is the row at
// position p, at_identity_[p] its identity, at_value_[p * d + k] its key and
// at_coarse_[k * stride_ + p] its coarse key in dimension k; the entries past
// the last row are padding.
class simulation {
 public:
  explicit simulation(const exchange_keys& keys)
      : keys_(keys), d_(keys.dims), n_(keys.rows()), stride_(n_ + kSearchPadding) {
    coarse_keys(keys, value_, bound_);
    at_coarse_.resize(d_ * stride_);
    at_identity_.resize(stride_);
    at_value_.resize(d_ * n_);
    row_at_.resize(n_);
    for (std::size_t p = 0; p < n_; ++p) place(p, static_cast<std::uint32_t>(p));
    std::vector<std::uint8_t> seen(n_);
    shared_.resize(n_);
    for (std::uint32_t id : keys_.identity) (seen[id] ? shared_[id] : seen[id]) = 1;
  }

  // Runs every pass, each search through `kernel`.
  std::vector<std::size_t> run(const search_kernel& kernel) {
    const search_positions at{
        d_, n_, stride_, at_coarse_.data(), at_identity_.data(), at_value_.data()};
    auto find = [&](std::size_t from, std::uint32_t champion) {
      const std::uint32_t id = keys_.identity[champion];
      const search_query query{&bound_[champion * d_], &keys_.bound[champion * d_], id,
                               shared_[id] != 0};
      return kernel.find(at, query, from, n_);
    };
    std::vector<std::size_t> order(n_);
    for (std::size_t p = 0; p < n_; ++p) order[p] = p;
    for (std::size_t i = 0; i + 1 < n_; ++i) {
      auto champion = static_cast<std::uint32_t>(order[i]);
      for (std::size_t j = find(i + 1, champion); j < n_; j = find(j + 1, champion)) {
        std::uint32_t displaced = row_at_[j];
        order[j] = champion;
        place(j, champion);
        champion = displaced;
      }
      order[i] = champion;
    }
    return order;
  }

 private:
  // Records that `row` stands at position p.
  void place(std::size_t p, std::uint32_t row) {
    row_at_[p] = row;
    at_identity_[p] = keys_.identity[row];
    for (std::size_t k = 0; k < d_; ++k) {
      at_coarse_[k * stride_ + p] = value_[row * d_ + k];
      at_value_[p * d_ + k] = keys_.value[row * d_ + k];
    }
  }

  const exchange_keys& keys_;
  const std::size_t d_;
  const std::size_t n_;
  const std::size_t stride_;
  std::vector<std::uint8_t> value_;         // coarse keys, row by row
  std::vector<std::uint8_t> bound_;         // coarse bounds, row by row
  std::vector<std::uint8_t> at_coarse_;     // by dimension, then position; padded
  std::vector<std::uint32_t> at_identity_;  // by position; padded
  std::vector<std::int32_t> at_value_;      // real keys by position, then dimension
  std::vector<std::uint32_t> row_at_;       // by position
  std::vector<std::uint8_t> shared_;        // 1 for an identity of several rows
};

}  // namespace

std::vector<std::size_t> simulate_exchanges(const exchange_keys& keys,
                                            const search_kernel& kernel) {
  return simulation(keys).run(kernel);
}

}  // namespace relcalc
