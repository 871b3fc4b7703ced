// The results that a run of a document leaves, and a cancelled run.
#include "run_results.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace relcalc {
namespace {

// Each of the six par rows matches the first rule once, giving kid 6 rows. No parent is 'zed', so
// the second rule appends 0.
const char* const kInput =
    "kid(C,P)<-par(P,C)\n"
    "none(C)<-par(P,C),P='zed'\n"
    "\n"
    "par(parent, child)\n"
    "'ann','bob'\n"
    "'ann','cat'\n"
    "'bob','dan'\n"
    "'cat','eve'\n"
    "'eve','fay'\n"
    "'fay','gus'\n";

TEST(RunResults, TellWhatEachRuleAppendedAndTheEvaluationsFindings) {
  std::atomic<bool> cancelled{false};
  run_results results;
  ASSERT_TRUE(evaluate_text(kInput, {}, cancelled, results));
  ASSERT_EQ(results.rules.size(), 2U);
  EXPECT_EQ(results.rules[0].line, 0U);
  EXPECT_EQ(results.rules[0].rows, 6U);
  EXPECT_EQ(results.rules[1].rows, 0U);
  EXPECT_EQ(results.tables.at("kid").rows, 6U);
  // Five of the six rows are kept here, without 'gus','fay'. The head kid(C,P) puts the child
  // first, so 'ann','bob' becomes 'bob','ann'.
  EXPECT_EQ(results.tables.at("kid").first_rows,
            (std::vector<std::string>{"'bob','ann'", "'cat','ann'", "'dan','bob'", "'eve','cat'",
                                      "'fay','eve'"}));
  ASSERT_EQ(results.findings.size(), 1U);
  EXPECT_EQ(results.findings[0].name, "empty-result");
  // Findings count lines from 1, rules from 0: this is the second rule, at index 1.
  EXPECT_EQ(results.findings[0].line, 2U);
  // A table read from the input is not among the results, unlike the derived kid.
  EXPECT_EQ(results.tables.count("par"), 0U);

  run_results silenced;
  ASSERT_TRUE(evaluate_text(kInput, {{"empty-result"}}, cancelled, silenced));
  EXPECT_TRUE(silenced.findings.empty());
}

TEST(RunResults, ACancelledRunHandsNothingOn) {
  std::atomic<bool> cancelled{true};
  run_results results;
  EXPECT_FALSE(evaluate_text(kInput, {}, cancelled, results));

  // The last of several runs started hands its results on.
  std::mutex m;
  std::condition_variable ended;
  // Declared outside the block of runs, so that the callback's references outlive it.
  std::vector<std::int64_t> versions;
  {
    background_run runs;
    for (std::int64_t v = 1; v <= 3; ++v)
      runs.start(kInput, v, {}, [&](const run_results& r) {
        std::lock_guard lock(m);
        versions.push_back(r.version);
        ended.notify_all();
      });
    std::unique_lock lock(m);
    // The predicate is tested under the lock, so a notification sent before the wait is not lost.
    // Versions 1 and 2 may arrive or not.
    ended.wait(lock, [&] { return !versions.empty() && versions.back() == 3; });
  }
  EXPECT_EQ(versions.back(), 3);
}

}  // namespace
}  // namespace relcalc
