// The quick fixes that the findings' notes tell, each applied to its line.
#include "quick_fixes.h"

#include <gtest/gtest.h>

#include <string>

#include "document_model.h"

namespace relcalc {
namespace {

// The input with the first quick fix on line `line` applied, and its title;
// "none" when there is none.
std::pair<std::string, std::string> fixed(const std::string& input, std::size_t line) {
  const text_document text(input, 1);
  const document_model model(text, {});
  // The URI is also the key that finds the edit under "changes" below, so the two must stay equal.
  // The UTF-8 encoding must likewise match the one given to offset_of.
  const feature_context c{text, model, nullptr, position_encoding::utf8, "file:///f"};
  const nlohmann::json fixes = quick_fixes(c, line, line);
  if (fixes.empty()) return {"none", input};
  // Only the first edit of the first fix is applied, so a case whose fix needed several edits
  // would not give its full output here.
  const nlohmann::json& edit = fixes[0]["edit"]["changes"]["file:///f"][0];
  const nlohmann::json& range = edit["range"];
  const std::size_t from = text.offset_of({range["start"]["line"], range["start"]["character"]},
                                          position_encoding::utf8);
  const std::size_t to =
      text.offset_of({range["end"]["line"], range["end"]["character"]}, position_encoding::utf8);
  // Both offsets were taken from the unedited text, so they fit this copy. Equal offsets insert
  // without removing anything.
  std::string out = input;
  out.replace(from, to - from, edit["newText"].get<std::string>());
  return {fixes[0]["title"], out};
}

TEST(QuickFixes, ApplyWhatTheNotesTell) {
  // The leading line end follows a rule's own one and so makes the empty line that parts the rules
  // from the tables.
  const std::string tables = "\nperson(name, age)\n'ann',70\n";
  struct fix_case {
    std::string input;
    std::size_t line;
    std::string title;
    std::string output;
  };
  const fix_case cases[] = {
      {"old(N)<-pesron(N,A),A>40\n" + tables, 0, "Change to person",
       "old(N)<-person(N,A),A>40\n" + tables},
      {"old(N)<-person(N,A),N=Oslo\n" + tables, 0, "Quote the constant: N='Oslo'",
       "old(N)<-person(N,A),N='Oslo'\n" + tables},
      {"old(N) :- person(N,A).\n" + tables, 0, "Rewrite as old(N)<-person(N,A)",
       "old(N)<-person(N,A)\n" + tables},
      {"mid(N,A)<-person(N,A),20<A<40\n" + tables, 0, "Split into 20<A,A<40",
       "mid(N,A)<-person(N,A),20<A,A<40\n" + tables},
      {"old(N)<-person(N,A)\n" + tables, 0, "none", ""},
      {"mid(N,A)<-person(N,A),A>20 and A<40\n" + tables, 0, "Split into A>20,A<40",
       "mid(N,A)<-person(N,A),A>20,A<40\n" + tables},
      {"old(N)<-person(N,A)\nperson(name, age)\n'bob',3\n" + tables, 1,
       "Add the missing empty line",
       "old(N)<-person(N,A)\n\nperson(name, age)\n'bob',3\n" + tables},
      {"person(name, age)\n'ann',70\n", 0, "Begin the input with an empty line",
       "\nperson(name, age)\n'ann',70\n"},
  };
  for (const fix_case& c : cases) {
    auto [title, output] = fixed(c.input, c.line);
    EXPECT_EQ(title, c.title) << c.input;
    // Without a fix, fixed() hands back the input while the case holds an empty output, so only
    // the title is compared.
    if (c.title != "none") {
      EXPECT_EQ(output, c.output) << c.input;
    }
  }
}

}  // namespace
}  // namespace relcalc
