// Checks the literal model against hand-worked runs, so that it can be
// trusted as an oracle for the real program.
#include "literal_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct run_case {
  // Free text with spaces and punctuation; it reaches reports through PrintTo and the failure
  // message, not through the instance name.
  const char* name;
  std::string input;
  // Holds the echo of the input and then the derived tables, each after an empty line. The echo
  // can differ from the input: carriage returns before a line feed go, a missing last line feed is
  // added, and the short line that ends the rules, such as ".", comes out empty.
  std::string expected;
};

// Row order follows from the exchanges, not from a stable sort. With 07, 7, 1 the first position
// takes 7 and then 1, leaving 1, 07, 7; the second pass exchanges the equal 07 and 7, which gives
// 1, 7, 07.
const run_case cases[] = {
    {"whole run with join, condition and copy",
     "anc(X,Y)<-par(X,Y)\n"
     "old(N,A)<-person(N,A),A>40\n"
     "gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n"
     "\n"
     "par(X,Y)\n'ann','bob'\n'bob','cid'\n'cid','dan'\n"
     "\n"
     "person(name, age)\n'ann',70\n'bob',45\n'cid',20\n",
     "anc(X,Y)<-par(X,Y)\n"
     "old(N,A)<-person(N,A),A>40\n"
     "gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n"
     "\n"
     "par(X,Y)\n'ann','bob'\n'bob','cid'\n'cid','dan'\n"
     "\n"
     "person(name, age)\n'ann',70\n'bob',45\n'cid',20\n"
     "\nanc(X,Y)\n'ann','bob'\n'bob','cid'\n'cid','dan'\n"
     "\nold(N,A)\n'ann',70\n'bob',45\n"
     "\ngp(X,Y,Z)\n'ann','cid','bob'\n'bob','dan','cid'\n"},
    {"rules without tables, last line without line feed", "p(X)<-X=1\nq(X,Y)<-X='a',Y=2",
     "p(X)<-X=1\nq(X,Y)<-X='a',Y=2\n\np(X)\n1\n\nq(X,Y)\n'a',2\n"},
    {"empty input", "", ""},
    {"echo reproduces rules and blocks",
     "anc(X,Y)<-par(X,Y)\n\npar(X,Y)\n'ann','bob'\n'bob','cid'\n\n"
     "person(name, age)\n'ann',70\n'bob',45\n",
     "anc(X,Y)<-par(X,Y)\n\npar(X,Y)\n'ann','bob'\n'bob','cid'\n\n"
     "person(name, age)\n'ann',70\n'bob',45\n"
     "\nanc(X,Y)\n'ann','bob'\n'bob','cid'\n"},
    {"echo: short line ends the rules, CRLF dropped, doubled and final empty lines",
     "r(X)<-t(X)\r\n.\r\nt(X)\r\n1\r\n\r\n\r\nu(Y)\r\n\r\n",
     "r(X)<-t(X)\n\nt(X)\n1\n\n\nu(Y)\n\nr(X)\n1\n"},
    {"order: equal numbers are exchanged", "r(X)<-t(X)\n\nt(X)\n07\n7\n1\n",
     "r(X)<-t(X)\n\nt(X)\n07\n7\n1\n\nr(X)\n1\n7\n07\n"},
    {"order: numbers exchange, quoted text stays",
     "r(X)<-t(X)\ns(X)<-u(X)\n\nt(X)\n10\n9\n\nu(X)\n'10'\n'9'\n",
     "r(X)<-t(X)\ns(X)<-u(X)\n\nt(X)\n10\n9\n\nu(X)\n'10'\n'9'\n"
     "\nr(X)\n9\n10\n\ns(X)\n'10'\n'9'\n"},
    {"order: every column must be less or equal",
     "r(X,Y)<-t(X,Y)\ns(X,Y)<-u(X,Y)\n\nt(X,Y)\n2,'x'\n1,'y'\n\nu(X,Y)\n2,'x'\n1,'w'\n",
     "r(X,Y)<-t(X,Y)\ns(X,Y)<-u(X,Y)\n\nt(X,Y)\n2,'x'\n1,'y'\n\nu(X,Y)\n2,'x'\n1,'w'\n"
     "\nr(X,Y)\n2,'x'\n1,'y'\n\ns(X,Y)\n1,'w'\n2,'x'\n"},
};

// Shows a case by its name in test reports.
void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

class LiteralModelRun : public testing::TestWithParam<run_case> {};

// Compares the whole output as one string, so a wrong row order or a missing line feed fails too.
TEST_P(LiteralModelRun, GivesExactOutput) {
  EXPECT_EQ(literal_model::run(GetParam().input), GetParam().expected) << GetParam().name;
}

// Names each instance after its position, so a failure report stays readable.
INSTANTIATE_TEST_SUITE_P(Examples, LiteralModelRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<run_case>& info) {
                           // GoogleTest accepts only unique names of letters, digits and
                           // underscores here, which the case names would break. The index starts
                           // at 0, so inserting a case renames those after it.
                           return "case_" + std::to_string(info.index);
                         });

}  // namespace
