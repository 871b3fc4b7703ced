// The model of a document: its blocks and rules, the places of its names,
// and what references, definition, hover and completion make of them.
#include "document_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language_features.h"

namespace relcalc {
namespace {

const text_document kFamily(
    "child(C,P)<-parent(P,C)\n"
    "old(N)<-person(N,A),A>40,N='ann'\n"
    "# note <- parent(X)\n"
    "\n"
    "parent(parent, child)\n"
    "'ann','bob'\n"
    "'bob','cid'\n"
    "\n"
    "person(name, age)\n"
    "'ann',70\n",
    1);

// The names and places of `places`, as "name@line:start-end".
std::vector<std::string> shown(const std::vector<const name_place*>& places) {
  std::vector<std::string> text;
  text.reserve(places.size());
  for (const name_place* p : places)
    text.push_back(p->name + "@" + std::to_string(p->line) + ":" + std::to_string(p->start) + "-" +
                   std::to_string(p->end));
  return text;
}

TEST(DocumentModel, FindsBlocksRulesAndTheirNames) {
  const document_model model(kFamily, {});
  ASSERT_EQ(model.tables().size(), 2U);
  EXPECT_EQ(model.tables()[0].name, "parent");
  EXPECT_EQ(model.tables()[0].line, 4U);
  EXPECT_EQ(model.tables()[0].rows, 2U);
  EXPECT_EQ(model.tables()[1].columns, (std::vector<std::string>{"name", "age"}));
  // The line that looks like a comment holds "<": relcalc runs it.
  ASSERT_EQ(model.rules().size(), 3U);
  EXPECT_EQ(model.rules()[2].head, "# note");
  EXPECT_EQ(model.rules_end(), 3U);
  ASSERT_EQ(model.conditions().size(), 2U);
  EXPECT_FALSE(model.conditions()[0].is_text);
  EXPECT_TRUE(model.conditions()[1].is_text);
}

TEST(DocumentModel, TablesAreReferencedAcrossTheDocumentVariablesInTheirRule) {
  const document_model model(kFamily, {});
  const name_place* parent = model.name_at(0, 14);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(shown(model.references(*parent)),
            (std::vector<std::string>{"parent@0:12-18", "parent@2:10-16", "parent@4:0-6"}));
  const name_place* c = model.name_at(0, 6);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(shown(model.references(*c)), (std::vector<std::string>{"C@0:6-7", "C@0:21-22"}));
  const name_place* a = model.name_at(1, 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(shown(model.references(*a)), (std::vector<std::string>{"A@1:17-18", "A@1:20-21"}));
  // Just after a name still finds it; a comma between names finds none.
  EXPECT_EQ(model.name_at(0, 18), parent);
  EXPECT_EQ(model.name_at(1, 3), model.name_at(1, 0));
  EXPECT_EQ(model.name_at(1, 24), nullptr);
}

TEST(DocumentModel, AnswersAboutTheNames) {
  const document_model model(kFamily, {});
  const feature_context c{kFamily, model, nullptr, position_encoding::utf8, "file:///f"};
  EXPECT_EQ(definition(c, {1, 10})["range"]["start"]["line"], 8);
  EXPECT_EQ(definition(c, {0, 22})["range"]["start"]["character"], 6);  // C: the head's column
  const std::string on_a = hover(c, {1, 17})["contents"]["value"];
  EXPECT_NE(on_a.find("No column of the head"), std::string::npos) << on_a;
  EXPECT_NE(on_a.find("compares as numbers"), std::string::npos) << on_a;
  const std::string on_n = hover(c, {1, 4})["contents"]["value"];
  EXPECT_NE(on_n.find("term 1 of `person`"), std::string::npos) << on_n;
  EXPECT_NE(on_n.find("compares as text"), std::string::npos) << on_n;
  EXPECT_TRUE(hover(c, {3, 0}).is_null());
  // In a rule: variables written before the place and table snippets;
  // within an atom's terms, variables only.
  std::vector<std::string> labels;
  for (const auto& item : completion(c, {1, 9})) labels.push_back(item["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"N", "parent", "person", "child", "old", "# note"}));
  labels.clear();
  for (const auto& item : completion(c, {1, 17})) labels.push_back(item["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"N"}));
  // In a header, the columns that a rule gives its table; in a row, nothing.
  const text_document block("kid(Name,Age)<-par(Name,Age)\n\nkid(\n'x'\n", 1);
  const document_model block_model(block, {});
  const feature_context b{block, block_model, nullptr, position_encoding::utf8, "file:///f"};
  labels.clear();
  for (const auto& item : completion(b, {2, 4})) labels.push_back(item["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"Name", "Age"}));
  EXPECT_TRUE(completion(b, {3, 1}).empty());
  EXPECT_THROW(rename(c, {0, 6}, "c"), rename_refused);
  EXPECT_THROW(rename(c, {0, 14}, "a b"), rename_refused);
  EXPECT_EQ(rename(c, {0, 14}, "par")["changes"]["file:///f"].size(), 3U);
}

}  // namespace
}  // namespace relcalc
