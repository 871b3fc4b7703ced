/*
 * Checks the exact text that explain_text gives for rows asked about in one small program, both
 * when they are found and when they are not. The helper explain runs it under the file name in.txt
 * and renders the unexplained rows as messages, so a test compares a flag and two strings.
 */
#include "explain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relcalc {
namespace {

struct explained {
  bool found;
  std::string out;
  std::string errors;
};

explained explain(const std::string& input, std::vector<std::string> rows) {
  explained e;
  std::vector<unexplained> errors;
  e.found = explain_text(input, "in.txt", rows, e.out, errors);
  e.errors = unexplained_text(errors, "relcalc");
  return e;
}

const char kFamily[] =
    "anc(X,Y)<-par(X,Y)\n"
    "old(N,A)<-person(N,A),A>40\n"
    "gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n"
    "\n"
    "par(X,Y)\n"
    "'ann','bob'\n"
    "'bob','cid'\n"
    "'cid','dan'\n"
    "\n"
    "person(name, age)\n"
    "'ann',70\n"
    "'bob',45\n"
    "'cid',20\n";

TEST(Explain, ShowsTheRuleTheAtomsRowsAndTheConditions) {
  // par('cid') gives just the leading value, yet finds par('cid','dan').
  explained e = explain(kFamily, {"old('bob',45)", "gp('ann','cid','bob')", "par('cid')"});
  EXPECT_TRUE(e.found);
  EXPECT_EQ(e.errors, "");
  EXPECT_EQ(e.out,
            "old('bob',45) by in.txt:2: old(N,A)<-person(N,A),A>40\n"
            "  person(N,A) matched person('bob',45) at in.txt:12\n"
            "  A>40 held for 45\n"
            "\n"
            "gp('ann','cid','bob') by in.txt:3: gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n"
            "  par(Z,Y) matched par('bob','cid') at in.txt:7\n"
            "  par(X,Z) matched par('ann','bob') at in.txt:6\n"
            "\n"
            "par('cid','dan') at in.txt:8\n");
}

TEST(Explain, SaysWhyARowIsNotThere) {
  explained e = explain(kFamily, {"old('cid')", "olt('ann')"});
  EXPECT_FALSE(e.found);
  EXPECT_EQ(e.out, "");
  // old has 2 rows because 70 and 45 pass A>40, while cid's 20 does not.
  EXPECT_EQ(e.errors,
            "relcalc: no row old('cid') in table old\n"
            "  note: no row of old begins with 'cid'; it has 2 rows\n"
            "  note: not by in.txt:2: old(N,A)<-person(N,A),A>40, as every row of person with "
            "N='cid' is turned away: the first, person('cid',20) at in.txt:13, fails A>40\n"
            "relcalc: no row olt('ann') in table olt\n"
            "  note: there is no table olt; did you mean 'old'?\n");
}

}  // namespace
}  // namespace relcalc
