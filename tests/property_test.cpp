// Property tests: the evaluator against the literal model on random inputs,
// and the fast exchange ordering against the model's on random row stores.
// Both must agree byte for byte, the latter through every search kernel.
// RELCALC_PROPERTY_SEEDS sets the number of seeds per test (default 300) for a
// longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_model.h"
#include "ordering.h"
#include "run.h"
#include "search_kernel.h"
#include "table.h"

namespace {

int seed_count() {
  const char* text = std::getenv("RELCALC_PROPERTY_SEEDS");
  int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 300;
}

// Picks from small vocabularies so that joins match, ties occur and numbers
// come quoted, unquoted and with leading zeros.
class input_maker {
 public:
  explicit input_maker(unsigned seed) : rng_(seed) {}

  std::string make() {
    std::string text;
    int rules = pick(1, 5);
    for (int r = 0; r < rules; ++r) text += rule() + "\n";
    text += "\n";
    int tables = chance(90) ? pick(2, 4) : pick(0, 1);
    for (int t = 0; t < tables; ++t) {
      if (t > 0) text += "\n";
      text += table_block();
    }
    return text;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <typename T, std::size_t N>
  const T& one_of(const T (&options)[N]) {
    return options[static_cast<std::size_t>(pick(0, static_cast<int>(N) - 1))];
  }

  std::string value() {
    // Common values first: the index is skewed towards them.
    static const char* const values[] = {"1", "'a'", "7",   "2",   "07", "'b'", "",
                                         "0", "-1",  "'7'", "abc", " 2", "10",  "3"};
    return values[std::min(pick(0, 13), pick(0, 13))];
  }
  std::string relation() {
    static const char* const common[] = {"p", "q", "r"};
    static const char* const rare[] = {"s", "t", "P", " q"};
    return chance(85) ? one_of(common) : one_of(rare);
  }
  std::string variable() {
    static const char* const names[] = {"X", "Y", "Z", "W"};
    return one_of(names);
  }
  std::string term() {
    if (chance(70)) return variable();
    static const char* const constants[] = {"1", "07", "'a'", "'b'", "x", ""};
    return one_of(constants);
  }
  std::string atom() {
    std::string text = relation() + "(";
    int terms = chance(90) ? pick(1, 3) : 0;
    for (int k = 0; k < terms; ++k) {
      if (k > 0) text += ",";
      text += term();
    }
    return text + ")";
  }
  std::string condition() {
    static const char* const ops[] = {"=", ">", "<", ">=", "<="};
    static const char* const rights[] = {"1", "2", "07", "'a'", "'b'", "7", "-1", "Y", "0"};
    std::string left = chance(90) ? variable() : "x";
    bool mirrored = chance(15);
    std::string text = mirrored ? std::string(one_of(rights)) : left;
    text += one_of(ops);
    text += mirrored ? left : std::string(one_of(rights));
    return text;
  }
  std::string rule() {
    static const char* const heads[] = {"s", "t", "u", "s"};
    std::string head = chance(80) ? one_of(heads) : relation();
    head += "(";
    int columns = chance(95) ? pick(1, 3) : 0;
    for (int c = 0; c < columns; ++c) {
      if (c > 0) head += ",";
      head += chance(90) ? variable() : term();
    }
    head += ")";
    std::string body;
    int items = chance(90) ? pick(1, 4) : 0;
    for (int i = 0; i < items; ++i) {
      if (i > 0) body += chance(95) ? "," : ",,";
      body += chance(65) ? atom() : condition();
    }
    return head + "<-" + body;
  }
  std::string table_block() {
    std::string text = relation() + "(";
    int columns = pick(1, 3);
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += ",";
      text += "abc"[c];
    }
    text += ")\n";
    // Now and then a larger table, half of its values from a wider range, so
    // that column indexes grow past their first size.
    bool large = chance(10);
    int rows = large ? pick(9, 30) : pick(0, 8);
    for (int r = 0; r < rows; ++r) {
      int values = chance(85) ? columns : pick(chance(90) ? 1 : 0, columns);
      for (int k = 0; k < values; ++k) {
        if (k > 0) text += ",";
        text += large && chance(50) ? std::to_string(pick(0, 40)) : value();
      }
      text += "\n";
    }
    return text;
  }

  std::mt19937 rng_;
};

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
    text_rows expected = literal_exchange(rows);
    relcalc::row_store store = to_store(rows);
    for (const relcalc::search_kernel& kernel : relcalc::search_kernels()) {
      text_rows actual = apply_order(rows, relcalc::exchange_order(store, kernel));
      ASSERT_EQ(expected, actual) << "case " << seed << ", kernel " << kernel.name;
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
