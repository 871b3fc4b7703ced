#include "evaluation.h"

#include <gtest/gtest.h>

#include <string>

#include "literal_model.h"
#include "run.h"

namespace relcalc {
namespace {

// Every case runs on both implementations: the program and the literal model.
struct implementation {
  const char* name;
  std::string (*run)(std::string_view input);
};
const implementation kImplementations[] = {{"program", run_on_text}, {"model", literal_model::run}};

// The part of a run's output after the echo of `input`, which must be
// reproduced unchanged first.
std::string derived(const implementation& impl, const std::string& input) {
  std::string out = impl.run(input);
  EXPECT_EQ(out.substr(0, input.size()), input) << impl.name;
  return out.size() < input.size() ? "" : out.substr(input.size());
}

const char kPar[] = "\npar(X,Y)\n'ann','bob'\n'bob','cid'\n'cid','dan'\n";
const char kPerson[] = "\nperson(name, age)\n'ann',70\n'bob',45\n'cid',20\n";

TEST(EvaluateRule, MatchesAtomsAndJoinsOnHeadVariables) {
  struct {
    const char* rules;
    const char* tables;
    const char* derived;
  } cases[] = {
      {"anc(X,Y)<-par(X,Y)\n", kPar, "\nanc(X,Y)\n'ann','bob'\n'bob','cid'\n'cid','dan'\n"},
      {"gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n", kPar,
       "\ngp(X,Y,Z)\n'ann','cid','bob'\n'bob','dan','cid'\n"},
      // Z is no head column, so it does not join: every pair is accepted.
      {"gp(X,Y)<-par(X,Z),par(Z,Y)\n", "\npar(X,Y)\n'a','b'\n'b','c'\n",
       "\ngp(X,Y)\n'a','b'\n'b','b'\n'a','c'\n'b','c'\n"},
      {"p(Y)<-par('bob',Y)\n", kPar, "\np(Y)\n'cid'\n"},
      {"p(Y)<-par(bob,Y)\n", kPar, "\np(Y)\n"},
      {"p(X)<-par(X,Y),e(Y)\n", "\npar(X,Y)\n'a','b'\n\ne(A)\n", "\np(X)\n"},
      {"p(X,Y)<-\n", "", "\np(X,Y)\n,\n"},
      {"p(X,'a')<-t(X)\n", "\nt(A)\n1\n", "\np(X,'a')\n1,\n"},
      {"p(X)<-d(X,X)\n", "\nd(A,B)\n,3\n1,2\n4,4\n", "\np(X)\n3\n4\n"},
      {"p(X)<- par(X,Y)\n", kPar, "\np(X)\n"},
      {"p(X)<-nowhere(X)\n", kPar, "\np(X)\n"},
      {"p(X,Y)<-t(X,Y)\n", "\nt(A,B)\n1\n", "\np(X,Y)\n1,\n"},
      {"no arrow here\n", kPar, ""},
      {"p(X<-t(X)\n", "\nt(A)\n5\n", "\np(X)\n5\n"},
      {"p(X)<-t(X),,\n", "\nt(A)\n5\n", "\np(X)\n5\n"},
      // The second rule binds to the first rule's column X, so Y binds nothing.
      {"p(X)<-t(X)\np(Y)<-t(Y)\n", "\nt(A)\n1\n", "\np(X)\n\n1\n"},
      // A rule reads the rows its head table held when it began; later rules
      // see the appended ones, and base tables are never written.
      {"par(X,Y)<-par(Y,X)\nc(X,Y)<-par(X,Y)\n", "\npar(X,Y)\n'a','b'\n",
       "\nc(X,Y)\n'a','b'\n'b','a'\n"},
      {"p(X)<-p(X)\np(X)<-t(X)\nq(X)<-p(X)\n", "\nt(A)\n1\n", "\np(X)\n1\n\nq(X)\n1\n"},
      // An atom that sorts after a condition still drives the enumeration.
      {"p(X)<-X=1,Q(X)\n", "\nQ(A)\n2\n1\n", "\np(X)\n1\n"},
  };
  for (const implementation& impl : kImplementations) {
    for (const auto& c : cases) {
      std::string input = std::string(c.rules) + c.tables;
      EXPECT_EQ(derived(impl, input), c.derived) << impl.name << ": " << input;
    }
  }
}

TEST(EvaluateRule, AppliesConditionsToAtomsAndHead) {
  struct {
    const char* rule;
    const char* rows;
  } cases[] = {
      {"old(N,A)<-person(N,A),A>40", "'ann',70\n'bob',45\n"},
      {"old(N,A)<-person(N,A),40<A", "'ann',70\n'bob',45\n"},
      {"named(N)<-person(N,A),N<'c'", "'ann'\n'bob'\n"},
      {"ge(N)<-person(N,A),A>=50", "'ann'\n'bob'\n'cid'\n"},   // right side =50 reads as 0
      {"tag(N,T)<-person(N,A),T<5,A<30", "'cid',5\n"},         // unbound head column gets 5
      {"two(N,Y)<-person(N,A),Y>3,Y=5", ""},                   // Y>3 assigns 3, then Y=5 fails
      {"all(N)<-person(N,A),A >40", "'ann'\n'bob'\n'cid'\n"},  // "A " names nothing
      {"all(N)<-person(N,A), A>40", "'ann'\n'bob'\n'cid'\n"},
      {"sp(N)<-person(N,A),A> 40", "'ann'\n'bob'\n"},
      {"num(N)<-person(N,A),N< 'c'", ""},
      {"big(N)<-person(N,A),A>2147483648", ""},  // saturates at 2147483647
      {"cut(N)<-person(N,A),N='a,b'", ""},
      {"vars(N,Y)<-person(N,A),X=Y", "'ann',X\n'bob',X\n'cid',X\n"},
      {"eq(N)<-person(N,A),N=A", ""},
      {"c(X)<-X=1", "1\n"},
      {"c(X,Y)<-X='a',Y=2", "'a',2\n"},
  };
  for (const implementation& impl : kImplementations) {
    for (const auto& c : cases) {
      std::string rule = c.rule;
      std::string head = rule.substr(0, rule.find('<'));
      EXPECT_EQ(derived(impl, rule + "\n" + kPerson), "\n" + head + "\n" + c.rows)
          << impl.name << ": " << rule;
    }
  }
}

}  // namespace
}  // namespace relcalc
