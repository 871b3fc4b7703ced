// Random inputs for the property tests: a seed picks rules and tables from
// small vocabularies, traps included. This file's external interface is
// seed_count and input_maker.
#ifndef RELCALC_TESTS_RANDOM_INPUT_H_
#define RELCALC_TESTS_RANDOM_INPUT_H_

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

namespace relcalc_test {

// The number of seeds per property test: RELCALC_PROPERTY_SEEDS, or 300.
inline int seed_count() {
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
      // Now and then a row one value short that ends with a comma, as
      // exports write an empty last value.
      if (values > 0 && values + 1 == columns && chance(30)) text += ",";
      text += "\n";
    }
    return text;
  }

  std::mt19937 rng_;
};

}  // namespace relcalc_test

#endif  // RELCALC_TESTS_RANDOM_INPUT_H_
