#include "enumeration.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "index_cache.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "rule_head.h"
#include "rule_plan.h"
#include "rule_syntax.h"
#include "run.h"

namespace relcalc {
namespace {

// The rows of a store, one line each, values between bars.
std::string rows_text(const row_store& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) text.append(rows[r][k]).push_back('|');
    text.push_back('\n');
  }
  return text;
}

// A table of `rows` rows of `width` values drawn from a few, empty ones and
// short rows among them, so that joins match several rows, none, or empty
// values.
std::string random_table(std::mt19937& rng, const char* header, std::size_t rows,
                         std::size_t width) {
  static const char* const kValues[] = {"1", "2", "3", "'a'", "'b'", "07", "7", ""};
  std::string text = std::string("\n") + header + "\n";
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t values = rng() % 8 == 0 ? width - 1 : width;
    for (std::size_t k = 0; k < values; ++k) {
      if (k > 0) text.push_back(',');
      // A line of one empty value would be an empty line, the table's end.
      text += kValues[rng() % (values == 1 ? 7 : 8)];
    }
    text.push_back('\n');
  }
  return text;
}

// Every way of cutting a rule's first atom into parts, on one to four
// threads, gives one enumeration's rows in its order and its count of
// combinations: joins, an inner atom keyed by a constant, an inner atom no
// value keys (its passing rows shared), conditions, and a first atom that
// binds empty values.
TEST(Enumeration, PartsGiveOneEnumerationsRows) {
  const char* const kRules[] = {
      "gp(X,Y,Z)<-par(X,Z),par(Z,Y)", "r(X,Y,Z,W)<-e(X,Y),par(Y,Z),e(Z,W),W>1",
      "k(X,Y)<-par(X,Y),e(Y,'a')",    "c(X)<-par(X,Y),e(Z,W),W<3",
      "s(X)<-par(X,X),e(X,Y)",
  };
  std::mt19937 rng(5);
  for (const char* rule : kRules) {
    for (int round = 0; round < 4; ++round) {
      const std::string input = std::string(rule) + "\n" + random_table(rng, "par(A,B)", 37, 2) +
                                random_table(rng, "e(A,B)", 23, 2);
      std::string echo;
      line_reader in(input);
      output_buffer out(&echo);
      run_state state;
      run_parts::read_input(
          in, out, [](std::string_view) { return true; }, state);
      std::string_view head_text, body;
      ASSERT_TRUE(split_rule(state.rules[0], head_text, body));
      const std::size_t head = find_or_create_head(head_text, state.store, state.index).at;
      const rule_plan plan = plan_rule(state.store, state.index, head, body);
      // A first atom keyed by a constant is enumerated whole, on one thread.
      if (!plan.atoms[0].constants.empty()) {
        ADD_FAILURE() << rule << ": its first atom has a constant";
        continue;
      }
      index_cache one_cache;
      combinations_found one;
      enumerate_combinations(state.store, plan, one_cache, {}, one);
      ASSERT_GE(plan.atoms[0].rows, 5u) << rule;
      for (std::size_t parts : {std::size_t{1}, std::size_t{2}, std::size_t{5}, plan.atoms[0].rows})
        for (unsigned threads : {1u, 2u, 4u}) {
          index_cache cache;
          combinations_found found;
          enumerate_in_parts(state.store, plan, cache, parts, threads, found);
          EXPECT_EQ(rows_text(found.rows), rows_text(one.rows))
              << rule << ", round " << round << ", " << parts << " parts, " << threads
              << " threads";
          EXPECT_EQ(found.combinations, one.combinations) << rule;
        }
    }
  }
}

}  // namespace
}  // namespace relcalc
