// Property tests: the evaluator against the literal model on random inputs,
// and the fast exchange ordering against the model's on random row stores.
// Both must agree byte for byte, the latter through every search kernel.
// RELCALC_PROPERTY_SEEDS sets the number of seeds per test (default 300) for a
// longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_model.h"
#include "ordering.h"
#include "random_input.h"
#include "run.h"
#include "search_kernel.h"
#include "table.h"

namespace {

using relcalc_test::input_maker;
using relcalc_test::seed_count;

TEST(PropertyTest, EvaluatorMatchesLiteralModel) {
  int seeds = seed_count();
  for (int seed = 0; seed < seeds; ++seed) {
    std::string input = input_maker(static_cast<unsigned>(seed)).make();
    std::string expected = literal_model::run(input);
    std::string actual = relcalc::run_on_text(input);
    ASSERT_EQ(expected, actual) << "seed " << seed << ", input:\n" << input;
  }
}

// A table's rows as their values' bytes.
using text_rows = std::vector<literal_model::row>;

relcalc::row_store to_store(const text_rows& rows) {
  relcalc::row_store store;
  for (const auto& row : rows) {
    for (const std::string& v : row) store.add_value(v);
    store.end_row();
  }
  return store;
}

// The rows as the literal model's exchanges leave them.
text_rows literal_exchange(text_rows rows) {
  literal_model::order_rows(rows);
  return rows;
}

text_rows apply_order(const text_rows& rows, const std::vector<std::size_t>& order) {
  text_rows result;
  for (std::size_t r : order) result.push_back(rows[r]);
  return result;
}

// Random row stores of one width, in several shapes: values from one kind per
// column (so that the fast sort applies when the rows form a chain), mixed
// kinds, correlated columns that make chains likely, wide ranges of distinct
// values with few ties, and chains (of tied levels, or descending) spoilt in
// their first rows or by a rare value of another kind.
text_rows random_rows(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const char* const numbers[] = {"0",  "1", "01", "2",   "007",       "7",
                                        "-3", "",  " 5", "abc", "2147483648"};
  static const char* const texts[] = {"'a'", "'b'", "'ab'", "'a b'", "'7'", "'b'"};
  static const char* const mixed[] = {"'a'", "'b'", "1", "07", "7", "0", "", "-1", "'z'"};
  int width = pick(1, 3);
  int shape = pick(0, 5);
  int count = shape == 4 ? pick(200, 400) : pick(0, pick(0, 1) ? 12 : 300);
  int spoilt = pick(1, 4);
  bool descending = pick(0, 1) == 1;
  std::vector<int> kind(static_cast<std::size_t>(width));
  for (int& k : kind) k = pick(0, 2);
  text_rows rows;
  for (int r = 0; r < count; ++r) {
    std::vector<std::string> row;
    int level = pick(0, 5);
    for (int c = 0; c < width; ++c) {
      int k = kind[static_cast<std::size_t>(c)];
      if (shape == 0) {
        row.push_back(std::to_string(level));  // one chain of levels
      } else if (shape == 5) {
        std::string tied = std::to_string(descending ? count - r : level);
        if (pick(0, 1)) tied.insert(0, 1, '0');
        const char* odd = k == 2 ? mixed[pick(0, 8)] : numbers[pick(0, 10)];
        row.push_back(r < spoilt || (k == 2 && pick(0, 99) == 0) ? odd : tied);
      } else if (shape == 4) {
        std::string wide = std::to_string(pick(-5000, 5000));
        row.push_back(k == 1 || (k == 2 && pick(0, 1)) ? "'" + wide + "'" : wide);
      } else if (k == 0) {
        row.push_back(numbers[pick(0, 10)]);
      } else if (k == 1) {
        row.push_back(texts[pick(0, 5)]);
      } else {
        row.push_back(mixed[pick(0, 8)]);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Through every search kernel that this build contains and this machine runs,
// not only the one the program picks.
TEST(PropertyTest, ExchangeOrderMatchesLiteralExchanges) {
  std::mt19937 rng(12345);
  int seeds = seed_count() * 4;
  for (int seed = 0; seed < seeds; ++seed) {
    text_rows rows = random_rows(rng);
    text_rows expected = rows;
    const std::uint64_t moved = literal_model::order_rows(expected);
    relcalc::row_store store = to_store(rows);
    for (const relcalc::search_kernel& kernel : relcalc::search_kernels()) {
      relcalc::ordering_stats stats;
      text_rows actual = apply_order(rows, relcalc::exchange_order(store, kernel, 1, &stats));
      ASSERT_EQ(expected, actual) << "case " << seed << ", kernel " << kernel.name;
      ASSERT_EQ(stats.exchanges, moved)
          << "case " << seed << ", method " << static_cast<int>(stats.method);
    }
  }
}

// The wavefront of passes at several thread counts, with blocks small enough
// for these row counts that the threads overlap.
TEST(PropertyTest, ParallelExchangesMatchLiteralExchanges) {
  std::mt19937 rng(4242);
  int seeds = seed_count();
  for (int seed = 0; seed < seeds; ++seed) {
    text_rows rows = random_rows(rng);
    text_rows expected = literal_exchange(rows);
    relcalc::row_store store = to_store(rows);
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
      text_rows actual = apply_order(
          rows, relcalc::exchange_order(store, relcalc::default_search_kernel(), threads));
      ASSERT_EQ(expected, actual) << "case " << seed << ", " << threads << " threads";
    }
  }
}

// One-column stores that are totally preordered (numbers with equal values in
// several spellings, or quoted texts): the fast sort must reverse ties.
TEST(PropertyTest, TotallyPreorderedRowsSortWithTiesReversed) {
  std::mt19937 rng(777);
  static const char* const spellings[] = {"7", "07", "007", "+7", " 7"};
  int seeds = seed_count();
  for (int seed = 0; seed < seeds; ++seed) {
    text_rows rows;
    int count = std::uniform_int_distribution<int>(0, 300)(rng);
    bool quoted = seed % 3 == 0;
    for (int r = 0; r < count; ++r) {
      int v = std::uniform_int_distribution<int>(0, 20)(rng);
      std::string text = std::to_string(v);
      if (quoted)
        rows.push_back({text.insert(0, 1, '\'').append(1, '\'')});
      else if (v == 7)
        rows.push_back({spellings[std::uniform_int_distribution<int>(0, 4)(rng)]});
      else
        rows.push_back({std::to_string(v)});
    }
    text_rows expected = literal_exchange(rows);
    text_rows actual = apply_order(rows, relcalc::exchange_order(to_store(rows)));
    ASSERT_EQ(expected, actual) << "case " << seed;
  }
}

}  // namespace
