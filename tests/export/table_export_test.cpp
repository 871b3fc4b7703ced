/*
 * Compares what the export writes for small texts in memory, or the first error it gives instead,
 * with exact strings. Each text goes through export_text, which surveys it, chooses tables, stops
 * at an error in the choice or a fault in a chosen block, and only then reads the text a second
 * time to write it. Where a test passes no selection, the tables taken are those named by rule
 * heads at the top of the text. The last test stands apart and checks how table names become file
 * names.
 */
#include <gtest/gtest.h>

#include <string>

#include "export_in_memory.h"
#include "file_names.h"

namespace relcalc {
namespace {

using relcalc_test::export_text;

// The first flag ends CSV lines with CR LF, and the second turns ’ back into an apostrophe; both
// are off in these four styles.
const export_style kCsv{export_format::csv, false, false};
const export_style kTsv{export_format::tsv, false, false};
const export_style kJson{export_format::json, false, false};
const export_style kJsonl{export_format::jsonl, false, false};

// Needed for texts that start with an empty line: they have no rules, so the default selection
// would find no derived tables.
table_selection all() { return {table_selection::kind::all, {}}; }
// The order of the names does not set the order of the output, which follows the blocks in the
// text.
table_selection named(std::vector<std::string> names) {
  return {table_selection::kind::named, std::move(names)};
}

// A relcalc output with one derived table of every kind of value.
const char* const kOutput =
    "v(N,T)<-t(N,T)\n"
    "\n"
    "t(N,T)\n"
    "7,'a,b'\n"
    "\n"
    "v(N,T)\n"
    "7,'a,b'\n"
    "-0,'say \"hi\"'\n"
    "07,''\n"
    ",'it’s'\n"
    "x y,'tab\there'\n";

// Only v is written, since t is an input table. JSON keeps 7 and -0 as numbers, but 07 becomes a
// string because JSON numbers allow no leading zero. An unquoted empty value becomes null and ''
// becomes an empty string, a difference that CSV loses.
TEST(ExportTables, WritesEachFormat) {
  struct {
    export_style style;
    const char* written;
  } cases[] = {
      {kCsv, "N,T\n7,\"a,b\"\n-0,\"say \"\"hi\"\"\"\n07,\n,it’s\nx y,tab\there\n"},
      {{export_format::csv, true, true},
       "N,T\r\n7,\"a,b\"\r\n-0,\"say \"\"hi\"\"\"\r\n07,\r\n,it's\r\nx y,tab\there\r\n"},
      {kJson,
       "{\"tables\": [\n"
       "  {\"name\": \"v\", \"columns\": [\"N\", \"T\"], \"rows\": [\n"
       "    [7, \"a,b\"],\n"
       "    [-0, \"say \\\"hi\\\"\"],\n"
       "    [\"07\", \"\"],\n"
       "    [null, \"it’s\"],\n"
       "    [\"x y\", \"tab\\there\"]\n"
       "  ]}\n"
       "]}\n"},
      {{export_format::jsonl, false, true},
       "{\"table\": \"v\", \"N\": 7, \"T\": \"a,b\"}\n"
       "{\"table\": \"v\", \"N\": -0, \"T\": \"say \\\"hi\\\"\"}\n"
       "{\"table\": \"v\", \"N\": \"07\", \"T\": \"\"}\n"
       "{\"table\": \"v\", \"N\": null, \"T\": \"it's\"}\n"
       "{\"table\": \"v\", \"N\": \"x y\", \"T\": \"tab\\there\"}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(export_text(kOutput, c.style), c.written);
  EXPECT_EQ(export_text(kOutput, kTsv),
            "error: 11: table 'v', row 5, column 2 (T): a tab, which TSV cannot hold");
}

TEST(ExportTables, WritesSeveralTablesAndEmptyOnes) {
  const char* text =
      "p(X)<-X=1\nq(X,Y)<-X='a',Y=2\ne(X)<-X=1,X=2\n\ne(X)\n\np(X)\n1\n\nq(X,Y)\n'a',2\n";
  // The table e has no rows, as X cannot be both 1 and 2, but its header is still written. An
  // empty line separates one table from the next.
  EXPECT_EQ(export_text(text, kCsv), "X\n\nX\n1\n\nX,Y\na,2\n");
  // q is named first, yet e comes out first because its block stands earlier in the text.
  EXPECT_EQ(export_text(text, kTsv, named({"q", "e"})), "X\n\nX\tY\na\t2\n");
  EXPECT_EQ(export_text(text, kJson, named({"e", "p"})),
            "{\"tables\": [\n"
            "  {\"name\": \"e\", \"columns\": [\"X\"], \"rows\": []},\n"
            "  {\"name\": \"p\", \"columns\": [\"X\"], \"rows\": [\n    [1]\n  ]}\n"
            "]}\n");
  // JSON lines carry column names only inside rows, so a table without rows leaves no output at
  // all.
  EXPECT_EQ(export_text(text, kJsonl, named({"e"})), "");
}

TEST(ExportTables, QuotesCsvFieldsOnlyWhereNeeded) {
  const char* text = "\nt(a)\n''\n'x\ry'\n' lead'\n'\"'\n";
  // With one column, an empty value must be written as two quotes, or the record would be an empty
  // line. A carriage return or a quote also forces quoting; a leading space does not.
  EXPECT_EQ(export_text(text, kCsv, all()), "a\n\"\"\n\"x\ry\"\n lead\n\"\"\"\"\n");
  // With two columns the comma already shows the record, so empty fields stay bare, even for an
  // empty column name in the header.
  EXPECT_EQ(export_text("\nt(,a)\n,\n", kCsv, all()), ",a\n,\n");
}

TEST(ExportTables, EscapesJsonStrings) {
  EXPECT_EQ(export_text("\nt(a)\n'\\ \x01\x1f\rx'\n", kJsonl, all()),
            "{\"table\": \"t\", \"a\": \"\\\\ \\u0001\\u001f\\rx\"}\n");
  // A ’ is restored only where asked, and a lone E2 byte is no ’.
  EXPECT_EQ(export_text("\nt(a)\n'\xE2\x82\xAC’'\n", {export_format::jsonl, false, true}, all()),
            "{\"table\": \"t\", \"a\": \"\xE2\x82\xAC'\"}\n");
}

TEST(ExportTables, ChoosesTablesAsTheNameIndexFindsThem) {
  // The later of two blocks of one name; a head naming an input table takes
  // that table as it stands; heads without a block are skipped.
  const char* text = "r(X)<-s(X)\ns(X)<-X=1\nz(X)<-X=1\n\ns(X)\n1\n\nr(X)\nold\n\nr(X)\nnew\n";
  EXPECT_EQ(export_text(text), "X\n1\n\nX\nnew\n");
  EXPECT_EQ(export_text(text, kCsv, named({"r"})), "X\nnew\n");
  EXPECT_EQ(export_text(text, kCsv, all()), "X\n1\n\nX\nold\n\nX\nnew\n");
  // export_text returns only the first message, so the one about t is all that is compared here.
  EXPECT_EQ(export_text(text, kCsv, named({"t", "rr"})), "error: no table 't'; did you mean 's'?");
  EXPECT_EQ(export_text("\nt(a)\n1\n"), "error: no derived tables; use --all");
  // A rule head alone is not a table: p has no block, so even a selection of all tables comes up
  // empty.
  EXPECT_EQ(export_text("p(X)<-X=1\n", kCsv, all()), "error: no tables");
}

TEST(ExportTables, RefusesTextsThatCannotBeReadBack) {
  // Each text begins with a rule whose head names the faulty table, so that the default selection
  // takes it and its fault is reported. The number after "error: " is the line of the fault.
  struct {
    const char* text;
    export_style style;
    const char* error;
  } cases[] = {
      // An empty row of a derived table of one column ends its block.
      {"p(X)<-q(X)\n\nq(X)\n1\n\np(X)\n\n1\n", kCsv,
       "error: 7: table 'p' has one column and ends at this empty line, which may be an empty "
       "row of it that its text cannot show"},
      {"p(X)<-q(X)\n\nq(X)\n1\n\np(X)\n1\n\n", kCsv,
       "error: 8: table 'p' has one column and ends at this empty line, which may be an empty "
       "row of it that its text cannot show"},
      {"p(X)<-q(X)\nr(X)<-q(X)\n\np(X)\n1\n\n\nr(X)\n1\n", kCsv,
       "error: 6: table 'p' has one column and ends at this empty line, which may be an empty "
       "row of it that its text cannot show"},
      {"p()<-X=1\n\np()\n", kCsv,
       "error: 3: table 'p' has no columns: each of its rows is an empty line, which ends the "
       "block"},
      {"p(X)<-q(X)\n\np(X)\n1,2\n", kCsv,
       "error: 4: table 'p', row 1: a row of 2 values where the header has 1 column"},
      {"p(X,Y)<-q(X)\n\np(X,Y)\n'a\n", kCsv,
       "error: 4: table 'p', row 1: value 1 opens a quote that the line does not close"},
      {"p(X)<-q(X)\n\np(X)\n'a\xff'\n", kJson,
       "error: 4: table 'p', row 1, column 1 (X): malformed UTF-8 at byte 2, which JSON "
       "cannot hold"},
      {"p(X\tY)<-q(X)\n\np(X\tY)\n", kTsv,
       "error: 3: table 'p', column 1 (X\tY): a tab, which TSV cannot hold"},
      {"p\xff(X)<-q(X)\n\np\xff(X)\n", kJsonl,
       "error: 3: the name of table 'p\xff': malformed UTF-8 at byte 2, which JSON cannot hold"},
      {"p(X,X)<-q(X)\n\np(X,X)\n", kJsonl,
       "error: 3: table 'p', column 2 (X): a repeated column name, which JSON lines cannot hold "
       "as a key (--json can)"},
      {"p(table)<-q(X)\n\np(table)\n", kJsonl,
       "error: 3: table 'p', column 1 (table): the key \"table\" names the table, which JSON "
       "lines cannot hold as a key (--json can)"},
  };
  for (const auto& c : cases) EXPECT_EQ(export_text(c.text, c.style), c.error) << c.text;
  // Only the tables taken out are checked, and an input table's block may end
  // the input with an empty line.
  EXPECT_EQ(export_text("p(X)<-q(X)\n\nq(X)\n'a\n\np(X)\n1\n"), "X\n1\n");
  EXPECT_EQ(export_text("\nq(X)\n1\n\n", kCsv, all()), "X\n1\n");
  // TSV output does not contain the table's name, so a tab and a malformed byte in it do no harm;
  // JSON lines refuse such a byte above.
  EXPECT_EQ(export_text("\nq\t\xff(X)\n1\n", kTsv, all()), "X\n1\n");
  // Here text follows the empty line, so the 2 could be a further row of q, and the input table is
  // refused too.
  EXPECT_EQ(export_text("\nq(X)\n1\n\n2\n", kCsv, named({"q"})),
            "error: 4: table 'q' has one column and ends at this empty line, which may be an "
            "empty row of it that its text cannot show");
  EXPECT_EQ(export_text("\nq(X)\n1\n\n2\n", kCsv, all()),
            "error: 4: table 'q' has one column and ends at this empty line, which may be an "
            "empty row of it that its text cannot show");
}

TEST(NameTableFiles, MakesNamesSafeAndUnique) {
  // The explicit length keeps the NUL byte and the l after it; built from the literal alone, the
  // view would end at the n.
  std::vector<std::string_view> names = {
      "a/b", ".x", "", "t", "t", "t-2", std::string_view("n\0l", 3)};
  std::vector<table_file> files = name_table_files(names, ".csv");
  // Copied into pairs of strings so that one comparison covers the names, the reasons and their
  // order.
  std::vector<std::pair<std::string, std::string>> got;
  got.reserve(files.size());
  for (const table_file& f : files) got.emplace_back(f.name, f.change);
  // The last t keeps the plain name, as it is the one relcalc reads. The earlier t cannot become
  // t-2, which a later table already has as its own name, so it moves on to t-3. An empty reason
  // means the name was kept.
  std::vector<std::pair<std::string, std::string>> want = {
      {"a_b.csv", "its name holds '/'"},
      {"_.x.csv", "its name begins with '.'"},
      {"_.csv", "its name is empty"},
      {"t-3.csv", "a later table has its name, the one relcalc reads"},
      {"t.csv", ""},
      {"t-2.csv", ""},
      {"n_l.csv", "its name holds a NUL byte"},
  };
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace relcalc
