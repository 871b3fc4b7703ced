#include "input_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "finding_names.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"
#include "spelling.h"
#include "warned_run.h"

namespace relcalc {
namespace {

// The findings of `input` as "LINE:COLUMN name" entries, in input order,
// separated by spaces. With `evaluate`, the input is run as well, as --warn
// does, and the evaluation's findings are included.
std::string findings(std::string_view input, bool evaluate = false) {
  std::vector<diagnostic> batches;
  line_reader in(input);
  if (evaluate) {
    std::string output;
    output_buffer out(&output);
    // Both batches are left in one, in input order.
    warn_watch warned({{}, 0}, [](diagnostics&, warn_batch) { return true; });
    run(in, out, 1, warned);
    batches = warned.found().batch();
  } else {
    diagnostics found({{}, 0});
    input_checker checker(found);
    for (std::string_view line; in.next(line);) checker.add_line(line);
    checker.finish();
    batches = found.batch();
  }
  std::string s;
  for (const diagnostic& d : batches) {
    if (!s.empty()) s += ' ';
    s += std::to_string(d.line) + ':' + std::to_string(d.column) + ' ' + d.name;
  }
  return s;
}

// The findings of `input` from its text alone, as --check prints them for an
// input named in.txt.
std::string checked_text(std::string_view input) {
  diagnostics found;
  input_checker checker(found);
  line_reader in(input);
  for (std::string_view line; in.next(line);) checker.add_line(line);
  checker.finish();
  return found.take_text("in.txt");
}

// An input and its findings, as findings() gives them.
struct check_case {
  // The reader gets this as a C string, so an input can't hold a null character: the text would
  // end there.
  const char* input;
  // The complete list in order, so an extra finding fails the case just as a missing one does. The
  // empty string means no findings.
  const char* found;
};

// EXPECT_EQ lets the loop go on after a failure, so one run shows all failing cases, and the input
// is printed to tell them apart.
void expect_findings(std::span<const check_case> cases, bool evaluate = false) {
  for (const check_case& c : cases) EXPECT_EQ(findings(c.input, evaluate), c.found) << c.input;
}

// Inputs whose every rule, header and row does what it looks like.
const check_case kCleanInputsGiveNothing[] = {
    {"anc(X,Y)<-par(X,Y)\ngp(X,Y,Z)<-par(X,Z),par(Z,Y)\nold(N,A)<-person(N,A),A>40\n\n"
     "par(X,Y)\n'ann','bob'\n\nperson(name, age)\n'ann',70\n",
     ""},
    {"one(X)<-X=1\ntwo(X,Y)<-X='a',Y=2\np(Y)<-Y=5,Y<9\nr(x)<-x=1\n", ""},
    {"first(X,Blank)<-par(X,Y)\nbob(C)<-par('bob',C)\n\npar(parent, child)\n'ann','bob'\n", ""},
    {"p(X)<-q(X),X> 40\nr(X)<-q(X),40<X\ns(X)<=q(X)\nt(X) <-q(X)\n\nq(A) and words\n1\n", ""},
    {"mother(M,C)<-parent(M,C),person(M,S),S='f'\n\nparent(p,c)\n'a','b'\n\n\nperson(n,s)\n"
     "'a','f'\n",
     ""},
    {"path(F,V,T)<-link(F,T)\npath(F,V,T)<-path(F,X,V),link(V,T)\n\nlink(f,t)\n'a','b'\n", ""},
    {"p(X,Y)<-q(X,Y),Y<'m'\n\nq(A,B)\n'a, b','c'\n'it',''\n-3,'x'\n", ""},
    {"p(X)<-q(X)\n.\nq(A)\n1\n\n", ""},
    // An atom with fewer terms than its table has columns reads the first
    // columns; a comma at the end of a row writes its last value empty.
    {"needlibc(P)<-dep(P,'libc6')\np(X)<-q(X)\n\ndep(p,d,v)\n'gcc','libc6',1\n\nq(A,B)\n1,2\n", ""},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'x',\n'y',2\n\nr(A,B,C)\n1,,\n", ""},
    {"p(N)<-q(N),N='ann '\n\nq(A)\n'ann'\n'ann '\n", ""},
    {"t(X) <-q(X)\np(X)<-q(X),q(X)\n\nq(A)\n'(x)'\n", ""},
    {"", ""},
};

const check_case kRuleLinesThatAreNoRules[] = {
    {"\xEF\xBB\xBFp(X)<-q(X)\n\nq(A)\n1\n", "1:1 byte-order-mark"},
    {"# a comment\np(X)<-q(X)\n\nq(A)\n1\n", "1:1 comment"},
    {"# a <- b\np(X)<-# a (X)\n", "1:1 comment 2:7 arity"},
    {"p(X)<-q(X)\n  // p <- q\n\nq(A)\n1\n", "2:3 comment"},
    {"% old people, p(X): q\np(X)<-q(X)\n\nq(A)\n1\n", "1:1 comment"},
    // A table written before the empty line that ends the rules: one finding.
    {"p(X)<-q(X)\nq(A)\n'a'\n'b'\n\nr(A)\n1\n", "1:7 unknown-relation 2:1 not-a-rule"},
    {"just words\np(X)<-q(X)\n\nq(A)\n1\n", "1:1 not-a-rule"},
    {"p(X)<-q(X)\n   \n\nq(A)\n1\n", "2:1 blank-line"},
    {"q(A)\n'x'\n'y'\n", "1:1 missing-rule-section"},
    {"anc(X,Y):-par(X,Y).\n\npar(a,b)\n1,2\n", "1:1 not-a-rule"},
    {"q(N)->p(N)\n\nq(A)\n1\n", "1:1 not-a-rule"},
    {"p(X)<-q(X)\nq(A)\n", "1:7 unknown-relation 2:1 not-a-rule"},
    {"p(X)<q(X)\n\nq(A)\n1\n", "1:6 arrow 1:7 unknown-relation"},
    {"p(X)<\n", "1:5 arrow"},
    {"p(X)<-\n", "1:7 empty-body"},
    {"p<-q(X)\n\nq(A)\n1\n", "1:1 malformed-header"},
};

const check_case kRelationsAndHeads[] = {
    {"gp(X,Y)<-par(X,Z),par(Z,Y)\n\npar(a,b)\n1,2\n", "1:23 unjoined-variable"},
    {"p(X)<-q(X,Y,Y)\n\nq(a,b,c)\n1,2,3\n", "1:13 unjoined-variable"},
    {"p(N)<-pesron(N,A)\n\nperson(n,a)\n'a',1\n", "1:7 unknown-relation"},
    {"p(X)<- q(X)\n\nq(A)\n1\n", "1:7 space"},
    {" p(X)<-q(X)\n\nq(A)\n1\n", "1:1 space"},
    {"p(X)<-r(X)\nr(X)<-q(X)\n\nq(A)\n1\n", "1:7 forward-reference"},
    {"c(X)<-c(X)\n", "1:7 forward-reference"},
    {"q(X)<-q(X)\n\nq(A)\n1\n", "1:1 input-head 1:3 head-columns"},
    {"q(A)<-r(A)\n\nq(A)\n1\n\nr(A)\n2\n", "1:1 input-head"},
    {"p(X)<-q(X)\np(Y)<-q(Y)\n\nq(A)\n1\n", "2:3 head-columns"},
    {"p(X,Y)<-q(X,Y)\np(Y,X)<-q(X,Y)\n\nq(A,B)\n1,2\n", "2:1 head-columns"},
    {"p(X,'a')<-q(X)\n\nq(A)\n1\n", "1:5 constant-in-head"},
    {"p(X)<-q(X,Y,Z)\n\nq(A,B)\n1,2\n", "1:7 arity"},
    {"p(X)<-q(X))\n\nq(A)\n1\n", "1:10 stray-parenthesis"},
    {"p(X))<-q(X)\n\nq(A)\n1\n", "1:4 stray-parenthesis"},
    {"p(X)<-q(X);r(X)\n\nq(A)\n1\n\nr(A)\n1\n", "1:11 item-separator"},
    {"c(X)<-q(X)\nc(X)<-c(X)\n\nq(A)\n1\n", "2:7 self-copy"},
    {"c(X,Y)<-q(X,Y)\nc(X,Y)<-c(X,Y),X>0\n\nq(A,B)\n1,2\n", "2:9 self-copy"},
    {"c(X,Y)<-q(X,Y)\nc(X,Y)<-c(Y,X)\n\nq(A,B)\n1,2\n", ""},
    // A head column that nothing binds, where a lone body variable seems
    // meant; one left empty on purpose gives nothing.
    {"names(N,Age)<-person(N,A)\n\nperson(n,a)\n'a',3\n", "1:9 unbound-column"},
    {"names(N,Age)<-person(N,A),A>1\n\nperson(n,a)\n'a',3\n", ""},
    {"names(N,Y2)<-person(N,Y)\n\nperson(n,a)\n'a',3\n", "1:9 unbound-column"},
    {"c(C)<-lives(N,C)\n\nlives(n,c)\n'a',\n'b','x'\n", "1:1 empty-line"},
    {"c(C)<-lives(N,C),N='a'\n\nlives(n,c)\n'a',\n'b','x'\n", ""},
    {"c(C)<-lives(N,'a',C)\n\nlives(n,m,c)\n'a','a',\n", ""},
};

const check_case kTermsOfAtoms[] = {
    {"p(S)<-item(S,'desk lamp')\n\nitem(s,n)\n'a','desk lamp'\n", "1:14 split-constant"},
    {"p(S)<-item(S,'a,b',S)\n\nitem(s,n,m)\n'a','a,b','a'\n", "1:14 split-constant"},
    {"p(X)<-q(X,_)\n\nq(A,B)\n1,2\n", "1:11 wildcard"},
    {"p(X)<-q(X,_any)\n\nq(A,B)\n1,2\n", "1:11 wildcard"},
    {"p(X)<-q(,X)\n\nq(A,B)\n1,2\n", "1:9 wildcard"},
    {"p(X)<-q(X,bob)\n\nq(A,B)\n1,'bob'\n", "1:11 quote-mismatch"},
    {"p(X)<-q(X,'7')\n\nq(A,B)\n1,7\n", "1:11 quote-mismatch"},
    // A lone variable named like a bare value of its column.
    {"tx(I)<-airport(I,TX)\n\nairport(i,s)\n1,TX\n2,CA\n", "1:18 value-variable"},
    {"tx(I,TX)<-airport(I,TX)\n\nairport(i,s)\n1,TX\n", ""},
    {"tx(I)<-airport(I,TX),TX>0\n\nairport(i,s)\n1,TX\n", ""},
    {"tx(I)<-airport(I,TX)\n\nairport(i,s)\n1,CA\n", ""},
    {"p(N)<-shirt(N,S)\n\nshirt(n,s)\n'a',S\n'b',M\n", ""},
    {"tx(I)<-airport(I,V),TX=V\n\nairport(i,s)\n1,TX\n2,CA\n", ""},
};

const check_case kConditions[] = {
    {"p(N)<-q(N),N='a,b'\n\nq(A)\n'a,b'\n", "1:16 split-constant"},
    {"p(N)<-q(N),N='a,b',N>'a'\n\nq(A)\n'a,b'\n", "1:16 split-constant"},
    {"p(N)<-q(N),N='abc\n\nq(A)\n'abc'\n", "1:14 unterminated-quote"},
    {"p(N)<-q(N),N='a,N<'b\n\nq(A)\n'a'\n", "1:14 unterminated-quote"},
    {"gnu(T)<-q(T),T>'GNU,T<'GNV\n\nq(A)\n'GNU grep'\n", ""},
    {"p(Y)<-q(Y),Y='<b'\n\nq(A)\n'<b'\n", "1:15 operator-in-text"},
    {"p(X)<-q(X),X>=5\n\nq(A)\n1\n", "1:13 compound-operator"},
    {"p(X)<-q(X),X!=5\n\nq(A)\n1\n", "1:13 compound-operator"},
    {"p(X)<-q(X),X==5\n\nq(A)\n1\n", "1:13 compound-operator"},
    {"p(X)<-q(X),X!5\n\nq(A)\n1\n", "1:12 missing-operator"},
    {"p(X)<-q(X).\n\nq(A)\n1\n", "1:11 missing-operator"},
    {"p(X)<-q(X\n\nq(A)\n1\n", "1:7 missing-operator"},
    {"old(N,A)<-person(N,A) \n\nperson(n,a)\n'a',1\n", "1:22 space"},
    {"p(A)<-q(A),20<A<70\n\nq(A)\n30\n", "1:12 chained-condition"},
    {"p(A)<-q(A),A>20&&A<70\n\nq(A)\n30\n", "1:12 chained-condition"},
    {"p(N)<-q(N),N='ann '\n\nq(A)\n'ann'\n", "1:14 space"},
    {"p(N,E)<-q(N,E),E<100\n\nq(n,e)\n'a',\n'b',5\n", "1:16 assigned-empty"},
    {"p(N,E)<-q(N,E),r(E),E<100\n\nq(n,e)\n'a',\n\nr(e)\n5\n", ""},
    {"p(N,E)<-q(N,E),E<5,E<-1\n\nq(n,e)\n'a',\n'b',5\n", ""},
    {"p(A)<-q(A), A>1\n\nq(A)\n1\n", "1:12 space"},
    {"p(A)<-q(A),A >1\n\nq(A)\n1\n", "1:13 space"},
    {"p(A)<-q(A),A= 1\n\nq(A)\n1\n", "1:14 space"},
    {"p(A)<-q(A),A=1 \n\nq(A)\n1\n", "1:15 space"},
    {"p(A)<-q(A),A> '1'\n\nq(A)\n'1'\n", "1:14 space"},
    {"p(X,Y)<-q(X,Y),X=Y\n\nq(A,B)\n1,1\n", "1:16 variable-comparison"},
    {"p(A)<-q(A),B>1\n\nq(A)\n1\n", "1:12 unknown-variable"},
    {"p(A)<-q(A),A>abc\n\nq(A)\n1\n", "1:14 not-a-number"},
    {"p(A)<-q(A),A>2.5\n\nq(A)\n1\n", "1:14 not-a-number"},
    {"p(A)<-q(A),A>99999999999\n\nq(A)\n1\n", "1:14 not-a-number"},
    {"p(A)<-q(A),A>-2147483648\n\nq(A)\n1\n", ""},
    {"p(Y)<-Y=5,Y>3\n", "1:11 assigning-comparison"},
    {"p(X,Y)<-q(X),Y<5\n\nq(A)\n1\n", "1:14 assigning-comparison"},
    {"p(X)<-q(X),X=bob\n\nq(A)\n'bob'\n", "1:12 quote-mismatch"},
    {"p(X)<-q(X),X>5\n\nq(A)\n'7'\n", "1:12 comparison-kind"},
    {"p(X)<-q(X),X<'m'\n\nq(A)\n7\n", "1:12 comparison-kind"},
    // A number column whose missing values are '', which read as 0.
    {"eff(N,M)<-car(N,M),M>30\n\ncar(n,m)\n'a',31\n'b',''\n", ""},
    {"eff(N,M)<-car(N,M),M<15\n\ncar(n,m)\n'a',31\n'b',''\n", "1:20 comparison-kind"},
    {"eff(N,M)<-car(N,M),15>M\n\ncar(n,m)\n'a',31\n'b',''\n", "1:20 comparison-kind"},
    {"eff(N,M)<-car(N,M),M<15\n\ncar(n,m)\n'a',31\n'b',''\n'c','x'\n", "1:20 comparison-kind"},
    // The closed lower bound of a prefix range, where a row shows what it drops.
    {"g(T)<-p(T),T>'GNU',T<'GNV'\n\np(t)\n'GNUstep'\n'GNU C Library'\n", "1:12 prefix-range"},
    {"g(T)<-p(T),T>'GNU',T<'GNV'\n\np(t)\n'GNU'\n", "1:12 prefix-range"},
    {"g(T)<-p(T),T>'GNU',T<'GNV'\n\np(t)\n'GNUstep'\n'GNV x'\n", ""},
    {"g(T)<-p(T),T>'GNU'\n\np(t)\n'GNU C Library'\n", ""},
    {"g(T)<-p(T),T>'GNU',T<'GNU B'\n\np(t)\n'GNU C Library'\n", ""},
    // An equality with the empty value over a column that holds none.
    {"nocity(N)<-lives(N,C),C=\n\nlives(n,c)\n'a',''\n'b','x'\n", "1:23 quote-mismatch"},
    {"nocity(N)<-lives(N,C),C=\n\nlives(n,c)\n'a','y'\n", "1:23 quote-mismatch"},
    {"nocity(N)<-lives(N,C),C=\n\nlives(n,c)\n'a',\n'b','x'\n", ""},
    {"nocity(N)<-lives(N,C),C=\n\nlives(n,c)\n'a'\n", "4:4 row-length"},
    // A bare value written before the operator compares the column with it.
    {"p(A)<-q(A,C),USA=C\n\nq(a,c)\n1,Norway\n2,USA\n", ""},
    {"p(A)<-q(A,C),USA=C\n\nq(a,c)\n1,Norway\n", "1:14 variable-comparison"},
    // The kinds of a table's values as each rule finds them: those of the
    // input's rows and of what earlier rules can append.
    {"q(A)<-A=5\np(X)<-q(X),X=5\n\nq(A)\n'7'\n", "1:1 input-head"},
    {"p(X)<-q(X),X=5\nq(A)<-A=5\n\nq(A)\n'7'\n", "1:12 quote-mismatch 2:1 input-head"},
    {"d(X)<-q(X)\np(X)<-d(X),X=5\n\nq(A)\n'7'\n", "2:12 quote-mismatch"},
    {"d(X)<-q(X)\nd(X)<-X=5\np(X)<-d(X),X=5\n\nq(A)\n'7'\n", ""},
    {"d(X)<-q(X),r(X)\np(X)<-d(X),X=5\n\nq(A)\n'7'\n", "1:12 unknown-relation"},
    // Joins of columns whose values are never equal.
    {"p(I,N)<-id(I),name(I,N)\n\nid(i)\n7\n\nname(i,n)\n'7','x'\n", "1:20 join-kind"},
    {"p(I,N)<-id(I),name(I,N)\n\nid(i)\n7\n'7'\n\nname(i,n)\n'7','x'\n", ""},
    {"p(I)<-id(I,I)\n\nid(i,j)\n7,'7'\n", "1:12 join-kind"},
    {"p(I)<-id(I),name(I,N)\n\nid(i)\n\nname(i,n)\n'7','x'\n", ""},
};

// Rows of the table q(A,B), which the rule on the first line reads.
const check_case kHeadersAndRows[] = {
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'bob', 'cid'\n", "4:7 space-in-value"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1, 2\n", "4:3 space-in-value"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1 ,2\n", "4:2 space-in-value"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'bob' ,'dan'\n", "4:6 text-after-quote 4:8 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'it''s',1\n", "4:5 text-after-quote 4:9 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'abc,1\n", "4:1 unterminated-quote 4:7 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1\n", "4:2 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2,\n", ""},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2,3\n", "4:5 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\n   \n3,4\n", "5:1 blank-line"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\n\n3,4\n", "6:1 malformed-header"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\n\nq(A,B)\n3,4\n", "6:1 duplicate-table"},
    {"p(X)<-q(X)\n\n q(A)\n1\n", "1:7 unknown-relation 3:1 space"},
    {"p(X)<-q(X)\n\nq(A\n1\n", "3:1 malformed-header"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1\t2\n", "4:4 row-length"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\nr(X)<-q(X,Y)\n", "5:5 rule-after-tables"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\n\nr(X)<-q(X,Y)\n", "6:5 rule-after-tables"},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n'a)<-b',2\n", ""},
    {"p(X,Y)<-q(X,Y)\n\nq(A,B)\n1,2\r", "4:4 carriage-return"},
    {"p(X)<-q(X)\r\rq(A)\r1\r", "1:7 missing-operator 1:11 carriage-return"},
    {"p(X)<-q(X)\n\nq(A)\n1\n\nanc(X,Y):-par(X,Y).\n", "6:9 rule-after-tables"},
    {"\nanc(X,Y):-par(X,Y).\n", "2:9 rule-after-tables"},
    {"p(X)<-q(X)\n\nq(A).\n1\n", "3:5 malformed-header"},
    {"p(X)<-q(X)\n\nq(A=1)\n1\n", "3:4 malformed-header"},
    {"p(X,Y)<-q(X,Y)\r\n\r\nq(A,B)\r\n1,2\r\n", ""},
};

// What only the evaluation sees: a rule that derived no rows (unless a
// finding on its line already tells why), and a condition that set a column
// that an atom left empty.
const check_case kEvaluationFindings[] = {
    {"p(X)<-q(X),X>5\n\nq(A)\n1\n", "1:1 empty-result"},
    {"p(X)<-q(X),X>0\n\nq(A)\n1\n", ""},
    {"p(X)<-r(X)\n\nq(A)\n1\n", "1:7 unknown-relation"},
    {"p(X)<-q(X)\n\nq(A)\n", ""},
    {"d(X)<-q(X)\np(X)<-d(X)\n\nq(A)\n\nr(A)\n'x'\n", "2:1 empty-result"},
    {"d(X)<-r(X),X='y'\np(X)<-d(X)\n\nr(A)\n'x'\n", "1:1 empty-result 2:1 empty-result"},
    {"p(N,P)<-q(N,P),P<10\n\nq(n,p)\n'a'\n'b',5\n'c',\n", "1:16 assigned-empty 4:4 row-length"},
    {"p(N)<-q(N,P),P<10\n\nq(n,p)\n'a'\n", "4:4 row-length"},
    {"p(Y)<-Y=5,Y>3\n", "1:11 assigning-comparison"},
    // A head of one column that gets an empty value, which is written as an
    // empty line: told once, by the text where it shows it.
    {"c(C)<-lives(N,C),N='a'\n\nlives(n,c)\n'a',\n'b','x'\n", "1:1 empty-line"},
    {"c(C)<-lives(N,C),N='b'\n\nlives(n,c)\n'a',\n'b','x'\n", ""},
    {"c(C)<-lives(N,C)\n\nlives(n,c)\n'a',\n'b','x'\n", "1:1 empty-line"},
    {"lives(C,N)<-lives(N,C)\n\nlives(n,c)\n'a',\n", "1:1 input-head 1:7 head-columns"},
};

// Guards against false alarms: a check that becomes too eager fails here, while the other tables
// would still pass.
TEST(InputChecks, CleanInputsGiveNothing) { expect_findings(kCleanInputsGiveNothing); }
TEST(InputChecks, RuleLinesThatAreNoRules) { expect_findings(kRuleLinesThatAreNoRules); }
TEST(InputChecks, RelationsAndHeads) { expect_findings(kRelationsAndHeads); }
TEST(InputChecks, TermsOfAtoms) { expect_findings(kTermsOfAtoms); }
TEST(InputChecks, Conditions) { expect_findings(kConditions); }
TEST(InputChecks, HeadersAndRows) { expect_findings(kHeadersAndRows); }
// The only table that needs a real run. A rule without rows gets empty-result at its start, but
// p(X)<-r(X) gets only unknown-relation, which already explains it. P<10 on an empty P is reported
// when P is in the head and not when the head is p(N).
TEST(InputChecks, EvaluationFindings) { expect_findings(kEvaluationFindings, true); }

// A file that can't be opened fails the test with its path, and the empty text returned then fails
// the comparisons as well. ASSERT_TRUE can't be used here, since it returns without a value.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every warning that the cases above give is listed in the manual page and
// named in the guide, and the manual page lists no other: the cases cover
// every warning, and the documents describe every one.
TEST(InputChecks, EveryWarningIsDocumented) {
  std::set<std::string> given;
  using cases = std::span<const check_case>;
  // A new table of cases has to be added here by hand, or warnings that only it gives will look
  // like documented ones without a case. The clean inputs are left out because they expect no
  // names.
  const cases all[] = {kRuleLinesThatAreNoRules, kRelationsAndHeads, kTermsOfAtoms, kConditions,
                       kHeadersAndRows,          kEvaluationFindings};
  for (cases list : all) {
    for (const check_case& c : list) {
      std::istringstream found(c.found);
      // Reads two words per finding, which works because neither a place nor a name contains a
      // space: "1:1 comment 2:7 arity" gives comment and arity.
      for (std::string place, name; found >> place >> name;) given.insert(name);
    }
  }
  std::string manual = read_file(RELCALC_SOURCE_DIR "/docs/relcalc.1");
  std::set<std::string> listed;
  std::istringstream lines(manual);
  for (std::string line; std::getline(lines, line);) {
    // The prefix is the six characters .B \-W, which substr(6) below cuts off. The manual's source
    // writes a hyphen as \-, so dropping the backslashes turns byte\-order\-mark into
    // byte-order-mark.
    if (!line.starts_with(".B \\-W")) continue;
    std::string name;
    for (char c : line.substr(6))
      if (c != '\\') name += c;
    listed.insert(name);
  }
  EXPECT_EQ(given, listed);
  // begin() and end() come from two calls, so finding_names() must return the same container both
  // times.
  std::set<std::string> named(finding_names().begin(), finding_names().end());
  EXPECT_EQ(named, listed);
  std::string guide = read_file(RELCALC_SOURCE_DIR "/docs/language.md");
  // The closing backquote keeps a longer name from standing in for a shorter one:
  // `-Wspace-in-value` doesn't count as a mention of `-Wspace`.
  for (const std::string& name : given)
    EXPECT_NE(guide.find("`-W" + name + "`"), std::string::npos) << name;
}

// An input and a part of its findings' text that tells what the input does
// or how to write what it seems to mean.
struct message_case {
  const char* input;
  // Only this part has to occur in the text, so the rest of a message can be reworded freely.
  const char* says;
};

// What the messages say, and that they quote control characters escaped.
TEST(InputChecks, MessagesSayWhatHappensAndWhatToWrite) {
  const message_case cases[] = {
      {"anc(X,Y):-par(X,Y)\n\npar(a,b)\n1,2\n",
       "note: relcalc writes a rule as its head, '<-' and its body: anc(X,Y)<-par(X,Y)\n"},
      {"q(N)->p(N)\n\nq(A)\n1\n", "its head, '<-' and its body: p(N)<-q(N)\n"},
      {"old(N,A)->person(N,A)\n\nperson(n,a)\n'a',1\n", "its body: old(N,A)<-person(N,A)\n"},
      {"\nold(N,A)->person(N,A)\n\nperson(n,a)\n'a',1\n", "its body: old(N,A)<-person(N,A)\n"},
      {"p(X)<-q(X)\nq(A)\n'a'\n'b'\n", "this line and the 2 lines without '<' after it"},
      {"p(A)<-q(A),A >= 40\n\nq(A)\n1\n",
       "'A ' is no variable of the rule, so the condition has no effect"},
      {"p(A)<-q(A),A>18 and A<60\n\nq(A)\n1\n", "no operator, and the space"},
      {"p(A)<-q(A),A>18 and A<60\n\nq(A)\n1\n", "joined by commas: A>18,A<60\n"},
      {"p(A)<-q(A),not A>40\n\nq(A)\n1\n", "for whole numbers, not A>40 is A<41\n"},
      {"p(A)<-q(A),A>1 or A<0\n\nq(A)\n1\n", "no 'or' within a rule"},
      {"p(N)<-q(N),N='o'hara'\n\nq(A)\n'a'\n", "writes one within text as \u2019: 'o\u2019hara'\n"},
      {"p(N)<-q(N)\n\nq(A)\n'o'hara'\n", "writes one within text as \u2019: 'o\u2019hara'\n"},
      {"p(N,E)<-q(N,E),E<100\n\nq(n,e)\n'a',\n'b'\n'c',5\n", "is empty (in 2 rows), E is empty"},
      {"\nanc(X,Y):-par(X,Y).\n", "its head, '<-' and its body: anc(X,Y)<-par(X,Y)\n"},
      {"old(N,A)<-person(N,A) \n\nperson(n,a)\n'a',1\n",
       "'person(N,A) ' ends with a space after its ')', so it is no atom"},
      {"p(X)<-q(X).\n\nq(A)\n1\n", "a rule ends at the end of its line, without a '.'"},
      {"p(X)<-q(X\n\nq(A)\n1\n", "'q(X' has no closing ')'"},
      {"p(A)<-q(A),20<A<70\n\nq(A)\n30\n", "conditions are joined by commas: 20<A,A<70"},
      {"p(A)<-q(A),A>20&&A<70\n\nq(A)\n30\n", "conditions are joined by commas: A>20,A<70"},
      {"p(N)<-q(N),N=Oslo\n\nq(A)\n'Oslo'\n", "quote it: N='Oslo'"},
      {"p(N)<-q(N),N='ann '\n\nq(A)\n'ann'\n", "did you mean N='ann'?"},
      {"p(C)<-q(C),C=USA\n\nq(c)\n'USA'\n", "quote it: C='USA'"},
      {"p(C)<-q(C),C=USA\n\nq(c)\nNorway\n", "write the value first: USA=C"},
      {"p(C)<-q(C),C<USA\n\nq(c)\nNorway\n", "'<' and '>' cannot order as text"},
      {"eff(M)<-car(M),M<15\n\ncar(m)\n31\n''\n", "holds the empty text '', which reads"},
      {"g(T)<-p(T),T>'GNU',T<'GNV'\n\np(t)\n'GNU C'\n", "since a space sorts below the quote"},
      {"p(X)<-q(X,Y,Z)\n\nq(A)\n1\n", "'q' has 1 column, but this atom gives 3 terms"},
      {"p(X)<-\tq(X)\n\nq(A)\n1\n", "the tab is part of the relation name '\\tq'"},
      {"p(X)<-q(X)\n\nq(A)\n1\t\n", "the value '1\\t' ends with a tab"},
      {"p(X)<-q(X)\rp(X)<-q(X)\r\rq(A)\r1\r", "'q(X)\\rp(X)<-q(X)\\r\\rq(A)\\r1\\r'"},
      {"p(X)<-q(X),X='\x01'\n\nq(A)\n1\n", "'\\x01'"},
  };
  for (const message_case& c : cases) {
    const std::string text = checked_text(c.input);
    EXPECT_NE(text.find(c.says), std::string::npos) << c.input << "\n" << text;
    EXPECT_EQ(text.find_first_of("\r\t\x01"), std::string::npos) << text;
    EXPECT_EQ(text.find("begin the input with"), std::string::npos) << text;
  }
}

// A finding whose note suggests a form, the input with that form, and what
// the form derives.
struct suggestion_case {
  const char* input;
  const char* note;
  const char* fixed;
  const char* derives;
};

// The form that a note suggests does what the finding says was meant, on the
// column it is about, and gives no finding of its own.
TEST(InputChecks, SuggestedFormsDoWhatWasMeant) {
  const suggestion_case cases[] = {
      {"eff(N,M)<-car(N,M),M<15\n\ncar(n,m)\n'a',31\n'b',''\n'c',3\n", "add M>'''",
       "eff(N,M)<-car(N,M),M<15,M>'''\n\ncar(n,m)\n'a',31\n'b',''\n'c',3\n", "eff(N,M)\n'c',3\n"},
      {"g(T)<-p(T),T>'GNU',T<'GNV'\n\np(t)\n'GNU C Library'\n'GNU'\n'GNUstep'\n'GNV'\n",
       "leave out the closing quote: T>'GNU\n",
       "g(T)<-p(T),T>'GNU,T<'GNV'\n\np(t)\n'GNU C Library'\n'GNU'\n'GNUstep'\n'GNV'\n",
       "g(T)\n'GNU C Library'\n'GNU'\n'GNUstep'\n"},
      {"tx(I)<-airport(I,TX)\n\nairport(i,s)\n1,TX\n2,CA\n", "airport(I,V),TX=V\n",
       "tx(I)<-airport(I,V),TX=V\n\nairport(i,s)\n1,TX\n2,CA\n", "tx(I)\n1\n"},
      {"oslo(N)<-emp(N,Oslo)\n\nemp(n,c)\n'a',Oslo\n'b',Bergen\n", "emp(N,V),Oslo=V\n",
       "oslo(N)<-emp(N,V),Oslo=V\n\nemp(n,c)\n'a',Oslo\n'b',Bergen\n", "oslo(N)\n'a'\n"},
      {"p(C)<-q(C),C=USA\n\nq(c)\nNorway\nUSA\n", "USA=C\n",
       "p(C)<-q(C),USA=C\n\nq(c)\nNorway\nUSA\n", "p(C)\nUSA\n"},
      {"names(N,Age)<-person(N,A)\n\nperson(n,a)\n'a',3\n", "person(N,Age)\n",
       "names(N,Age)<-person(N,Age)\n\nperson(n,a)\n'a',3\n", "names(N,Age)\n'a',3\n"},
      {"c(C)<-lives(N,C)\n\nlives(n,c)\n'a',\n'b','x'\n", "add C>', which",
       "c(C)<-lives(N,C),C>'\n\nlives(n,c)\n'a',\n'b','x'\n", "c(C)\n'x'\n"},
      {"nocity(N)<-lives(N,C),C=\n\nlives(n,c)\n'a',''\n'b','x'\n", "did you mean C=''?",
       "nocity(N)<-lives(N,C),C=''\n\nlives(n,c)\n'a',''\n'b','x'\n", "nocity(N)\n'a'\n"},
  };
  for (const suggestion_case& c : cases) {
    const std::string text = checked_text(c.input);
    EXPECT_NE(text.find(c.note), std::string::npos) << c.input << "\n" << text;
    EXPECT_EQ(findings(c.fixed), "") << c.fixed;
    std::string output = run_on_text(c.fixed);
    std::string_view derives = c.derives;
    EXPECT_TRUE(output.ends_with("\n\n" + std::string(derives))) << c.fixed << "\n" << output;
  }
}

// Of each kind, a batch shows the first findings in input order, however
// they were added, and counts the others; a silenced kind shows nothing and
// counts for nothing, but its lines are known.
TEST(Diagnostics, ShowTheFirstFindingsOfEachKindAndCountTheRest) {
  diagnostics found({{"quiet"}, 3});
  for (std::size_t line = 10; line >= 1; --line) found.add(line, 0, "many", "m");
  found.add(5, 0, "few", "f");
  found.add(2, 0, "quiet", "q");
  // Ten of "many" and one of "few"; the silenced "quiet" isn't counted.
  EXPECT_EQ(found.count(), 11u);
  EXPECT_TRUE(found.has_finding_on(2));
  EXPECT_EQ(found.take_text("in"),
            "in:1:1: warning: m [-Wmany]\n"
            "in:2:1: warning: m [-Wmany]\n"
            "in:3:1: warning: m [-Wmany]\n"
            "in:5:1: warning: f [-Wfew]\n"
            "... and 7 more like this [-Wmany]\n");
  // Taking the text empties the batch, so the next text has only this finding, while count()
  // continues from 11 to 12.
  found.add(12, 0, "few", "g");
  EXPECT_EQ(found.take_text("in"), "in:12:1: warning: g [-Wfew]\n");
  EXPECT_EQ(found.count(), 12u);
}

// add() takes a column counted from 0 and the text shows it from 1, so 6 becomes 7. Findings at
// the same place keep the order in which they were added, which a sort that isn't stable would
// break.
TEST(Diagnostics, FormatsFindingsInInputOrderWithNotes) {
  diagnostics found;
  found.add(3, 0, "second", "later");
  found.add(1, 6, "first", "earlier", "a note");
  found.add(3, 0, "third", "same place, added after");
  EXPECT_EQ(found.take_text("in.txt"),
            "in.txt:1:7: warning: earlier [-Wfirst]\n"
            "  note: a note\n"
            "in.txt:3:1: warning: later [-Wsecond]\n"
            "in.txt:3:1: warning: same place, added after [-Wthird]\n");
}

TEST(Diagnostics, SuggestsTheClosestKnownRelation) {
  diagnostics found;
  input_checker checker(found);
  for (std::string_view line : {"p(N)<-pesron(N,A)", "", "person(n,a)", "'a',1"})
    checker.add_line(line);
  // The table person comes after the rule that misspells it, so the unknown name and its
  // suggestion can be settled only when all lines are in.
  checker.finish();
  EXPECT_EQ(found.take_text("in.txt"),
            "in.txt:1:7: warning: no table or rule head is named 'pesron': the atom reads no "
            "rows [-Wunknown-relation]\n"
            "  note: did you mean 'person'?\n");
}

TEST(Spelling, EditDistanceAndClosestName) {
  EXPECT_EQ(edit_distance("", ""), 0u);
  EXPECT_EQ(edit_distance("abc", ""), 3u);
  // Two swapped neighbours cost 2, one replacement for each letter, and not 1 as in distances that
  // count a swap as a single step.
  EXPECT_EQ(edit_distance("pesron", "person"), 2u);
  EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
  std::string_view known[] = {"par", "person", "parent"};
  EXPECT_EQ(closest_name("pesron", known), "person");
  EXPECT_EQ(closest_name("pr", known), "par");
  EXPECT_EQ(closest_name("person", known), "");  // an exact name needs no suggestion
  // An empty result also means that no known name is near enough: "xyz" shares no letter with
  // "par" and is 3 edits away from it.
  EXPECT_EQ(closest_name("xyz", known), "");
}

}  // namespace
}  // namespace relcalc
