// Property tests of the recorded run on random inputs: recording where rows
// came from changes no derived row, and every derived row can be explained.
// RELCALC_PROPERTY_SEEDS sets the number of seeds (default 300).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain.h"
#include "line_reader.h"
#include "random_input.h"
#include "results.h"
#include "row_pattern.h"
#include "run.h"

namespace {

using relcalc_test::input_maker;
using relcalc_test::seed_count;

// The run of `input` recorded with the rows of every table kept: the names
// are those a first recorded run finds.
relcalc::recorded_run recorded(const std::string& input) {
  std::vector<std::string> every_table;
  {
    relcalc::line_reader in(input);
    relcalc::recorded_run first;
    relcalc::record_run(in, {}, first);
    for (const auto& [name, at] : first.index) every_table.push_back(name);
  }
  relcalc::line_reader in(input);
  relcalc::recorded_run run;
  relcalc::record_run(in, every_table, run);
  return run;
}

TEST(ExplainPropertyTest, RecordingChangesNoDerivedRow) {
  for (int seed = 0; seed < seed_count(); ++seed) {
    const std::string input = input_maker(static_cast<unsigned>(seed)).make();
    const std::string plain = relcalc::run_on_text(input);
    relcalc::recorded_run run = recorded(input);
    std::string derived;
    relcalc::output_buffer out(&derived);
    relcalc::write_results(run.store, out);
    out.flush();
    ASSERT_GE(plain.size(), derived.size());
    ASSERT_EQ(plain.substr(plain.size() - derived.size()), derived)
        << "seed " << seed << ", input:\n"
        << input;
  }
}

// Every row of every table, asked for with all its values, is found, and its
// derivation begins with a row that begins with those values (an input row
// may hold more values than another); under assertions the replay of each
// combination must give the row it explains.
TEST(ExplainPropertyTest, EveryRowIsExplained) {
  for (int seed = 0; seed < seed_count(); ++seed) {
    const std::string input = input_maker(static_cast<unsigned>(seed)).make();
    const relcalc::recorded_run run = recorded(input);
    std::vector<relcalc::row_pattern> patterns;
    std::vector<std::string> shown;
    for (const auto& [name, at] : run.index) {
      const relcalc::table& t = run.store[at];
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        relcalc::row_pattern& p = patterns.emplace_back();
        p.table = name;
        p.text = relcalc::row_text(name, t.rows[r]);
        for (std::size_t k = 0; k < t.rows[r].size(); ++k) p.values.emplace_back(t.rows[r][k]);
        shown.push_back(p.text);
      }
    }
    std::string out;
    std::vector<relcalc::unexplained> errors;
    ASSERT_TRUE(relcalc::explain_rows(run, "in", patterns, 1, out, errors))
        << "seed " << seed << ": " << relcalc::unexplained_text(errors, "relcalc") << "input:\n"
        << input;
    std::size_t at = 0;
    for (const std::string& row : shown) {
      ASSERT_EQ(out.compare(at, row.size() - 1, row, 0, row.size() - 1), 0)
          << "seed " << seed << ", row " << row << ":\n"
          << out.substr(at, 200);
      at = out.find("\n\n", at);
      at = at == std::string::npos ? out.size() : at + 2;
    }
  }
}

}  // namespace
