#include "playground.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run.h"

namespace relcalc {
namespace {

constexpr const char* kTypo =
    "anc(X,Y)<-parr(X,Y)\n"
    "\n"
    "par(X,Y)\n"
    "'a','b'\n";

// A run gives the bytes of relcalc's run, parted where the derived tables
// begin, and the findings of --warn, each marking the word it is about.
TEST(PlaygroundTest, RunPartsTheEchoFromTheDerivedTablesAndMarksTheTypo) {
  const playground_result result = run_text(kTypo);
  EXPECT_EQ(run_on_text(kTypo), result.output);
  EXPECT_EQ(std::string(kTypo), result.output.substr(0, result.echo_size));
  EXPECT_EQ("\nanc(X,Y)\n", result.output.substr(result.echo_size));
  ASSERT_EQ(1u, result.findings.size());
  const finding& typo = result.findings[0];
  EXPECT_EQ("unknown-relation", typo.where.name);
  EXPECT_EQ(1u, typo.where.line);
  EXPECT_EQ(11u, typo.where.column);
  EXPECT_EQ(4u, typo.length);  // parr
  EXPECT_EQ("did you mean 'par'?", typo.where.note);
}

// A run lists its derived tables as the output writes them, with their rows,
// so that a page can tell a row's table where an empty value's line would
// look like the end of one.
TEST(PlaygroundTest, RunListsTheDerivedTablesWithTheirRows) {
  const playground_result result = run_text(
      "c(C)<-lives(N,C)\nnone(X)<-lives(X,Y),X='zed'\nn(N)<-lives(N,C)\n\n"
      "lives(name, city)\n'ann',\n'bob','rome'\n");
  EXPECT_EQ("\nc(C)\n\n'rome'\n\nnone(X)\n\nn(N)\n'ann'\n'bob'\n",
            result.output.substr(result.echo_size));
  ASSERT_EQ(3u, result.tables.size());
  EXPECT_EQ("c", result.tables[0].name);
  EXPECT_EQ(2u, result.tables[0].rows);
  EXPECT_EQ("none", result.tables[1].name);
  EXPECT_EQ(0u, result.tables[1].rows);
  EXPECT_EQ("n", result.tables[2].name);
  EXPECT_EQ(2u, result.tables[2].rows);
}

// A check evaluates nothing; a run adds what only the evaluation shows.
TEST(PlaygroundTest, CheckFindsWhatTheTextShowsAndRunWhatTheEvaluationShows) {
  const std::string input = "big(X)<-p(X),X>5\n\np(a)\n1\n";
  const playground_result checked = check_text(input);
  EXPECT_TRUE(checked.output.empty());
  EXPECT_EQ(0u, checked.echo_size);
  EXPECT_TRUE(checked.findings.empty());
  const playground_result ran = run_text(input);
  ASSERT_EQ(1u, ran.findings.size());
  EXPECT_EQ("empty-result", ran.findings[0].where.name);
  EXPECT_EQ(input.size(), ran.echo_size);
}

// A finding at the end of its line, or on a separator, marks one byte; the
// findings come in input order.
TEST(PlaygroundTest, SpansStayWithinTheirLines) {
  const playground_result result = check_text("p(X)<-q(X), r(X)\n\nq(a)\n1\n\nr(a)\n1,\n");
  ASSERT_FALSE(result.findings.empty());
  std::size_t line = 0;
  for (const finding& f : result.findings) {
    EXPECT_LE(line, f.where.line);
    line = f.where.line;
    EXPECT_GE(f.length, 1u);
  }
  const finding& space = result.findings[0];
  EXPECT_EQ("space", space.where.name);
  EXPECT_EQ(12u, space.where.column);
  EXPECT_EQ(1u, space.length);
}

// Of one kind, a batch shows as many findings as relcalc does and then says
// how many more there were.
TEST(PlaygroundTest, ManyFindingsOfOneKindEndInTheirCount) {
  std::string input = "s(X)<-t(X)\n\nt(a,b)\n";
  for (int row = 0; row < 25; ++row) input += "1\n";
  const playground_result result = check_text(input);
  ASSERT_EQ(21u, result.findings.size());
  EXPECT_EQ(0u, result.findings[19].more);
  const finding& rest = result.findings[20];
  EXPECT_EQ(result.findings[0].where.name, rest.where.name);
  EXPECT_EQ(5u, rest.more);
}

// A row is explained as relcalc --explain explains it, with the input named
// "input"; a row that is not there says so.
TEST(PlaygroundTest, ExplainsARowOrSaysItIsNotThere) {
  const std::string input = "old(N,A)<-person(N,A),A>40\n\nperson(name,age)\n'ann',70\n";
  const explanation there = explain_row(input, "old('ann',70)");
  EXPECT_TRUE(there.found);
  EXPECT_EQ(0u, there.text.find("old('ann',70) by input:1: old(N,A)<-person(N,A),A>40\n"))
      << there.text;
  const explanation missing = explain_row(input, "old('bob',70)");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(0u, missing.text.find("relcalc: no row")) << missing.text;
}

// A run says what it is doing as each part begins: the rules, with their
// number, then the derived tables; the output is the same with or without
// anyone told.
TEST(PlaygroundTest, ARunTellsEachPartAsItBegins) {
  for (const auto& [input, rules] :
       {std::pair{"p(X)<-q(X)\nr(X)<-q(X)\n\nq(a)\n1\n", "evaluating 2 rules"},
        std::pair{"p(X)<-q(X)\n\nq(a)\n1\n", "evaluating 1 rule"}}) {
    std::vector<std::string> parts;
    const playground_result told =
        run_text(input, [&parts](std::string_view doing) { parts.emplace_back(doing); });
    EXPECT_EQ((std::vector<std::string>{rules, "ordering and writing the derived tables"}), parts);
    EXPECT_EQ(run_text(input).output, told.output);
  }
}

// An empty input echoes nothing and derives nothing.
TEST(PlaygroundTest, EmptyInput) {
  const playground_result result = run_text("");
  EXPECT_TRUE(result.output.empty());
  EXPECT_EQ(0u, result.echo_size);
  EXPECT_TRUE(result.findings.empty());
}

}  // namespace
}  // namespace relcalc
