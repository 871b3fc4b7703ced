#include "exchange_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "search_kernel.h"

namespace relcalc {
namespace {

// Keys of rows written as {value, bound} per dimension, row by row, with
// their identities.
struct hand_row {
  std::vector<std::pair<std::int32_t, std::int32_t>> dims;
  std::uint32_t identity;
};

exchange_keys keys_of(const std::vector<hand_row>& rows) {
  exchange_keys keys;
  keys.dims = rows.empty() ? 0 : rows[0].dims.size();
  for (const hand_row& r : rows) {
    for (auto [value, bound] : r.dims) {
      keys.value.push_back(value);
      keys.bound.push_back(bound);
    }
    keys.identity.push_back(r.identity);
  }
  return keys;
}

// The exchanges done one by one on the keys: the row at j goes before the row
// at i when it is less-or-equal to it and not identical to it.
std::vector<std::size_t> literal_exchanges(const exchange_keys& keys) {
  std::vector<std::size_t> order(keys.rows());
  for (std::size_t p = 0; p < order.size(); ++p) order[p] = p;
  auto le = [&](std::size_t a, std::size_t b) {
    if (keys.identity[a] == keys.identity[b]) return false;
    for (std::size_t k = 0; k < keys.dims; ++k)
      if (keys.value[a * keys.dims + k] > keys.bound[b * keys.dims + k]) return false;
    return true;
  };
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (le(order[j], order[i])) std::swap(order[i], order[j]);
  return order;
}

// The identities of the rows an order puts at each position: what the bytes
// of the output depend on, as identical rows are interchangeable.
std::vector<std::uint32_t> identities_at(const exchange_keys& keys,
                                         const std::vector<std::size_t>& order) {
  std::vector<std::uint32_t> ids;
  ids.reserve(order.size());
  for (std::size_t r : order) ids.push_back(keys.identity[r]);
  return ids;
}

TEST(SimulateExchanges, FollowsTheExchangesOnHandMadeKeys) {
  struct {
    const char* what;
    std::vector<hand_row> rows;
    std::vector<std::size_t> order;
  } cases[] = {
      {"one row", {{{{4, 4}}, 0}}, {0}},
      {"a pass carries its champion", {{{{3, 3}}, 0}, {{{1, 1}}, 1}, {{{2, 2}}, 2}}, {1, 2, 0}},
      {"equal keys are exchanged", {{{{5, 5}}, 0}, {{{5, 5}}, 1}}, {1, 0}},
      {"identical rows are not", {{{{5, 5}}, 0}, {{{5, 5}}, 0}}, {0, 1}},
      {"incomparable rows stay", {{{{1, 1}, {2, 2}}, 0}, {{{2, 2}, {1, 1}}, 1}}, {0, 1}},
      {"below in every dimension", {{{{2, 2}, {2, 2}}, 0}, {{{1, 1}, {2, 2}}, 1}}, {1, 0}},
      // The later row's value is tested against the earlier row's bound.
      {"value within the bound", {{{{2, 9}}, 0}, {{{5, 5}}, 1}}, {1, 0}},
      {"value within the bound, bound above", {{{{5, 5}}, 0}, {{{3, 8}}, 1}}, {1, 0}},
      {"value above the bound", {{{{0, 4}}, 0}, {{{5, 9}}, 1}}, {0, 1}},
      // Exchanging the copies first would give 2, 0, 1: the same bytes.
      {"copies are not exchanged with each other",
       {{{{7, 7}}, 0}, {{{7, 7}}, 0}, {{{7, 7}}, 1}},
       {2, 1, 0}},
      {"equal rows come out reversed",
       {{{{7, 7}}, 0}, {{{7, 7}}, 1}, {{{7, 7}}, 0}, {{{7, 7}}, 1}},
       {3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    exchange_keys keys = keys_of(c.rows);
    ASSERT_EQ(literal_exchanges(keys), c.order) << c.what;
    for (const search_kernel& kernel : search_kernels())
      EXPECT_EQ(identities_at(keys, simulate_exchanges(keys, kernel)), identities_at(keys, c.order))
          << c.what << ", " << kernel.name;
  }
}

// Random keys against the exchanges done one by one, at row counts around the
// search's chunk of positions and with key ranges both within the 256 coarse
// levels and far beyond them, or crowded: most keys in a few values, the
// others spread far beyond the levels. Rows are drawn from a set of kinds, so
// that identical rows and rows with equal keys but other bytes both occur.
TEST(SimulateExchanges, MatchesTheExchangesOnRandomKeys) {
  std::mt19937 rng(4242);
  constexpr int kCrowded = 0;
  for (std::size_t n : {2, 63, 64, 65, 129, 700}) {
    for (int range : {3, 40, 100000, kCrowded}) {
      for (std::size_t dims = 1; dims <= 3; ++dims) {
        std::uniform_int_distribution<std::int32_t> spread(-100000, 100000);
        std::uniform_int_distribution<std::int32_t> few(0, 4);
        std::uniform_int_distribution<int> crowd(0, 9);
        auto key = [&](std::mt19937& g) {
          if (range != kCrowded)
            return std::uniform_int_distribution<std::int32_t>(-range, range)(g);
          return crowd(g) < 7 ? few(g) : spread(g);
        };
        std::vector<hand_row> kinds(n / 2 + 1);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
          kinds[k].identity = static_cast<std::uint32_t>(k);
          for (std::size_t d = 0; d < dims; ++d) {
            std::int32_t a = key(rng), b = key(rng);
            kinds[k].dims.push_back({std::min(a, b), d == 0 ? std::max(a, b) : std::min(a, b)});
          }
        }
        std::uniform_int_distribution<std::size_t> kind(0, kinds.size() - 1);
        std::vector<hand_row> rows;
        for (std::size_t r = 0; r < n; ++r) rows.push_back(kinds[kind(rng)]);
        exchange_keys keys = keys_of(rows);
        std::vector<std::size_t> expected = literal_exchanges(keys);
        for (const search_kernel& kernel : search_kernels())
          ASSERT_EQ(identities_at(keys, simulate_exchanges(keys, kernel)),
                    identities_at(keys, expected))
              << n << " rows, range " << range << ", " << dims << " dims, " << kernel.name;
      }
    }
  }
}

}  // namespace
}  // namespace relcalc
