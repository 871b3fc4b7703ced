#include "import_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decimal_scaling.h"
#include "import_command.h"
#include "input.h"
#include "line_reader.h"
#include "values.h"

namespace relcalc {
namespace {

using namespace std::string_view_literals;

const csv_format kCsv{',', true};
const csv_format kTsv{'\t', false};
const csv_format kCsvComments{',', true, '#'};

// Both passes over `text`, as relcalc-import runs them, in chunks of 7 bytes
// so that most inputs have several: the block written, then one line
// "LINE: report" per change; or "error LINE: message" alone.
std::string convert(std::string_view text, csv_format format, const import_request& request) {
  table_plan plan;
  import_error error;
  csv_reader first(text, format);
  first.set_chunk_size(7);
  if (!plan_table(first, request, plan, error))
    return (error.command_line ? "usage: " : "error " + std::to_string(error.line) + ": ") +
           error.message;
  std::string block;
  output_buffer out(&block);
  csv_reader second(text, format);
  second.set_chunk_size(7);
  block_written written;
  EXPECT_TRUE(write_table_block(second, plan, out, written));
  out.flush();
  for (const change_report& report : describe_changes(plan))
    block += std::to_string(report.line) + ": " + report.text + "\n";
  return block;
}

// The request of relcalc-import's command line for the table t, with the
// columns `text`, `number` and `decimals` forced to their kinds.
import_request named(bool header = true, const std::vector<std::string>& text = {},
                     const std::vector<std::string>& number = {},
                     const std::vector<decimal_column>& decimals = {}, bool pad = false) {
  return import_request{
      "t", header, pad,
      [text, number, decimals](const table& columns, const std::vector<std::string>& fields,
                               std::vector<forced_column>& kinds) {
        return choose_forced_columns(text, number, decimals, columns, fields, kinds);
      }};
}

// The same with short records padded.
import_request padded() { return named(true, {}, {}, {}, true); }

// The same with the column `column` scaled by `digits` digits.
import_request scaled(const std::string& column, int digits) {
  return named(true, {}, {}, {{column, digits}});
}

struct import_case {
  std::string_view input;
  csv_format format;
  import_request request;
  std::string_view output;
};

const import_case kCases[] = {
    // Kinds: a column of plain 32-bit integers is numbers, any other text.
    {"id,name\n1,ann\n-20,bob\n", kCsv, named(), "\nt(id,name)\n1,'ann'\n-20,'bob'\n"},
    {"a,b,c,d,e\n2147483647,-2147483648,007,+5,-0\n", kCsv, named(),
     "\nt(a,b,c,d,e)\n2147483647,-2147483648,'007','+5','-0'\n"},
    {"a,b,c\n2147483648,-2147483649,60.5\n", kCsv, named(),
     "\nt(a,b,c)\n'2147483648','-2147483649','60.5'\n"},
    {"hex,n\n10de,1\n1000,2\n", kCsv, named(), "\nt(hex,n)\n'10de',1\n'1000',2\n"},
    {"a, b\n1, 2\n", kCsv, named(),
     "\nt(a,b)\n1,' 2'\n1: 1 column name changed to fit a header line, first \" b\" as b\n"},
    // Empty values: '' in text, empty in numbers wherever they stand (a row
    // that ends in a comma reads its last value as empty), except in a
    // one-column table, where an empty line would end the block. A column
    // with no value at all is text.
    {"n,s,m\n,,\n1,x,2\n", kCsv, named(), "\nt(n,s,m)\n,'',\n1,'x',2\n"},
    {"n\n\n5\n\n", kCsv, named(),
     "\nt(n)\n''\n5\n''\n2: 1 empty number in a one-column table written as '' (2 in all)\n"},
    {"s\n\nx\n", kCsv, named(), "\nt(s)\n''\n'x'\n"},
    {"a,b\n,\n", kCsv, named(), "\nt(a,b)\n'',''\n"},
    // What the format cannot hold, replaced and reported once per kind.
    {"w\nit's\nO'Brien's\n", kCsv, named(),
     "\nt(w)\n'it’s'\n'O’Brien’s'\n2: 1 apostrophe replaced by ’ (3 in all)\n"},
    {"a,b\n\"x\r\ny\",\"1\n2\r3\"\n", kCsv, named(),
     "\nt(a,b)\n'x y','1 2 3'\n2: 3 line breaks replaced by spaces (3 in all)\n"},
    {"a,b\n1,2\n\n3,4\r\n\r\n", kCsv, named(),
     "\nt(a,b)\n1,2\n3,4\n3: 1 empty line skipped (2 in all)\n"},
    // Bytes that are not UTF-8 (Latin-1, a surrogate, an overlong form, a
    // sequence cut short) and NUL bytes are written as they stand, and
    // reported.
    {"w,n\ncaf\xC3\xA9 \xF0\x9F\x8D\xB5,1\ncaf\xE9,2\n\xED\xA0\x80\xC0\xAF,3\n\xE2\x82,4\n", kCsv,
     named(),
     "\nt(w,n)\n'caf\xC3\xA9 "
     "\xF0\x9F\x8D\xB5',1\n'caf\xE9',2\n'\xED\xA0\x80\xC0\xAF',3\n'\xE2\x82',4\n"
     "3: 1 byte that is not UTF-8 written as it stands (8 in all)\n"},
    {"s\nx\0y\n\0\0\n"sv, kCsv, named(),
     "\nt(s)\n'x\0y'\n'\0\0'\n2: 1 NUL byte written as it stands (3 in all)\n"sv},
    // Line ends: a carriage return alone ends a record too; inside quotes
    // it is a line break in the field.
    {"name,qty\rapple,3\rpear,5\r", kCsv, named(), "\nt(name,qty)\n'apple',3\n'pear',5\n"},
    {"\"name\",\"qty\"\r\"a\rb\",3\r", kCsv, named(),
     "\nt(name,qty)\n'a b',3\n2: 1 line break replaced by a space (1 in all)\n"},
    // RFC 4180 quoting: delimiters, doubled quotes, CRLF.
    {"name,n\r\n\"Union County, \"\"Troy\"\" Shelton\",3\r\n", kCsv, named(),
     "\nt(name,n)\n'Union County, \"Troy\" Shelton',3\n"},
    {"\"1\",\"2\"\n", kCsv, named(false), "\nt(c1,c2)\n1,2\n"},
    // Header names made into names a header line holds.
    {"Airport ID,\"Name (short), en\",,Größe\n1,2,3,4\n", kCsv, named(),
     "\nt(Airport_ID,Name_short_en,c3,Größe)\n1,2,3,4\n1: 2 column names changed to fit a header "
     "line, first \"Airport ID\" as Airport_ID\n1: 1 column name empty or of punctuation alone "
     "named after its position, first \"\" as c3\n"},
    {"a\n", kCsv, named(), "\nt(a)\n"},
    {"\xEF\xBB\xBFid,n\n1,2\n", kCsv, named(true, {"id"}),
     "\nt(id,n)\n'1',2\n1: 1 byte-order mark skipped (1 in all)\n"},
    // TSV and other delimiters.
    {"a\tb\n\"x\"\t1,5\n", kTsv, named(), "\nt(a,b)\n'\"x\"','1,5'\n"},
    {"a;b\n\"x;y\";1\n", csv_format{';', true}, named(), "\nt(a,b)\n'x;y',1\n"},
    // Kinds forced by name (as written or as in the input) or by position.
    {"id,Zip Code\n1,01234\n", kCsv, named(true, {"Zip Code"}, {"id"}),
     "\nt(id,Zip_Code)\n1,'01234'\n1: 1 column name changed to fit a header line, first \"Zip "
     "Code\" as Zip_Code\n"},
    {"id,zip\n1,2\n", kCsv, named(true, {"id"}, {"1"}),
     "usage: column 'id' is both --text and --number"},
    {"id,zip\n1,01234\n", kCsv, named(true, {"1"}), "\nt(id,zip)\n'1','01234'\n"},
    {"id,Zip Code\n1,5\n", kCsv, named(true, {"Zip_Code"}, {}),
     "\nt(id,Zip_Code)\n1,'5'\n1: 1 column name changed to fit a header line, first \"Zip "
     "Code\" as Zip_Code\n"},
    {"x,y\n,\n", kCsv, named(true, {}, {"x"}), "\nt(x,y)\n,''\n"},
    {"x,2024\n1,2\n", kCsv, named(true, {"2024"}), "\nt(x,2024)\n1,'2'\n"},
    {"x,y\n1,2\n", kCsv, named(true, {"z"}), "usage: --text: no column 'z' (the table has 2)"},
    {"x,y\n1,2\n", kCsv, named(true, {}, {"3"}),
     "usage: --number: no column '3' (the table has 2)"},
    {"x,y\n1,2\n", kCsv, named(true, {"0"}), "usage: --text: no column '0' (the table has 2)"},
    // Errors: nothing is written.
    {"a,b\n1,60.5\n", kCsv, named(true, {}, {"b"}),
     "error 2: column 2 (b): '60.5' is a decimal, not an integer (--decimals=b:1 writes such "
     "values as integers)"},
    {"a\n1\n99999999999\n", kCsv, named(true, {}, {"a"}),
     "error 3: column 1 (a): '99999999999' is outside the 32-bit range"},
    {"a\n007\n", kCsv, named(true, {}, {"a"}),
     "error 2: column 1 (a): '007' is not a decimal integer (digits with an optional '-', no "
     "leading zero)"},
    {"a,b\n1,2\n3\n", kCsv, named(),
     "error 3: a record of 1 field, where the header (line 1) has 2 (--pad fills a short record "
     "with empty fields)"},
    {"1,2,3\n\"x\ny\",2\n", kCsv, named(false),
     "error 2: a record of 2 fields, where the first record (line 1) has 3 (--pad fills a short "
     "record with empty fields)"},
    // A file separated by another character, which both records hold as
    // often, is named with the option that reads it; not where the counts
    // differ, nor the delimiter read with.
    {"name;qty;price\napple;3;1,5\n", kCsv, named(),
     "error 2: a record of 2 fields, where the header (line 1) has 1 (both hold 2 ';': for "
     "fields separated by ';', give --delimiter=';')"},
    {"a\tb\nx\ty,z\n", kCsv, named(),
     "error 2: a record of 2 fields, where the header (line 1) has 1 (both hold 1 tab: for "
     "fields separated by tabs, give --tsv)"},
    {"a;b\n1;2;3,4\n", kCsv, named(),
     "error 2: a record of 2 fields, where the header (line 1) has 1"},
    {"a;b\n1;2\n3\n", csv_format{';', true}, named(),
     "error 3: a record of 1 field, where the header (line 1) has 2 (--pad fills a short record "
     "with empty fields)"},
    {"a\n\"open\n", kCsv, named(),
     "error 2: unclosed quote: the quoted field that begins here runs to the end of the input"},
    {"", kCsv, named(), "error 0: empty input: no record, so no columns"},
    // Comment lines, before the header and after it, are skipped and
    // counted; a comment character elsewhere, or on a line inside a quoted
    // field, is data.
    {"# made by x\n#\na,b\n1,2\n# \"half\n3,#4\n", kCsvComments, named(),
     "\nt(a,b)\n1,'2'\n3,'#4'\n1: 1 comment line skipped (3 in all)\n"},
    {"a\n\"x\n# y\"\n", kCsvComments, named(),
     "\nt(a)\n'x # y'\n2: 1 line break replaced by a space (1 in all)\n"},
    {"#a,b\n#1,2\n", kCsvComments, named(), "error 0: no record but comment lines, so no columns"},
    {"## x\na,b\n", kCsv, named(),
     "error 2: a record of 2 fields, where the header (line 1) has 1 (it begins with '#': "
     "--comment='#' skips comment lines)"},
    {"#a,b\n1,2\n", kCsv, named(),
     "\nt(a,b)\n1,2\n1: 1 column name changed to fit a header line, "
     "first \"#a\" as a\n"},
    // --pad: a short record gets empty fields, of the column's kind; a long
    // one is still an error.
    {"a,b,c\nx\ny,7\nz,8,w\n", kCsv, padded(),
     "\nt(a,b,c)\n'x',,''\n'y',7,''\n'z',8,'w'\n2: 1 short record padded with empty fields (2 in "
     "all)\n"},
    {"a,b\n1,2,3\n", kCsv, padded(),
     "error 2: a record of 3 fields, where the header (line 1) has 2"},
    // Every header field changed on its way to a name is reported, with
    // the first of each kind shown as the input has it.
    {"'popul',\"a\nb\",\"x\"\"y\"\n1,2,3\n", kCsv, named(),
     "\nt(popul,a_b,x_y)\n1,2,3\n1: 3 column names changed to fit a header line, first "
     "\"'popul'\" as popul\n"},
    {"\"a\tb\x01\",\"(\"\")\",,x\n1,2,3,4\n", kCsv, named(),
     "\nt(a_b,c2,c3,x)\n1,2,3,4\n1: 1 column name changed to fit a header line, first "
     "\"a\\tb\\x01\" as a_b\n1: 2 column names empty or of punctuation alone named after their "
     "positions, first \"(\"\")\" as c2\n"},
    {"\xEF\xBB\xBF# x\nA b,c\n1,2\n", kCsvComments, named(),
     "\nt(A_b,c)\n1,2\n1: 1 byte-order mark skipped (1 in all)\n1: 1 comment line skipped (1 in "
     "all)\n2: 1 column name changed to fit a header line, first \"A b\" as A_b\n"},
    // --decimals: the column's decimal numbers as integers in units of
    // 10^-digits; empty values stay empty.
    {"n,p\na,459.9\nb,-0.5\nc,12\nd,\ne,+.25\nf,3.\ng,-21474836.48\n", kCsv, scaled("p", 2),
     "\nt(n,p)\n'a',45990\n'b',-50\n'c',1200\n'd',\n'e',25\n'f',300\n'g',-2147483648\n"},
    {"p\n1.5\n\n", kCsv, scaled("1", 1),
     "\nt(p)\n15\n''\n3: 1 empty number in a one-column table written as '' (1 in all)\n"},
    {"n,p\na,1.25\nb,459.999\n", kCsv, scaled("p", 2),
     "error 3: column 2 (p): '459.999' has more than 2 digits after the point (--decimals=p:2)"},
    {"n,p\na,1e3\n", kCsv, scaled("p", 2),
     "error 2: column 2 (p): '1e3' is not a decimal number (digits with an optional '-' and '.')"},
    {"n,p\na,21474836.48\n", kCsv, scaled("p", 2),
     "error 2: column 2 (p): '21474836.48' is outside the 32-bit range once scaled by "
     "--decimals=p:2"},
    {"p\n1\n", kCsv, named(true, {"p"}, {}, {{"p", 1}}),
     "usage: column 'p' is both --text and --decimals"},
    {"p\n1\n", kCsv, named(true, {}, {}, {{"p", 1}, {"1", 2}}),
     "usage: --decimals gives column 'p' both 1 and 2 digits"},
    {"p\n1\n", kCsv, scaled("q", 1), "usage: --decimals: no column 'q' (the table has 1)"},
};

TEST(ImportTable, WritesTheBlockAndReportsEveryChange) {
  for (const import_case& c : kCases)
    EXPECT_EQ(convert(c.input, c.format, c.request), c.output) << c.input;
}

TEST(ImportTable, PlainInt32IsStrict) {
  const char* yes[] = {"0", "7", "-7", "2147483647", "-2147483648", "1000000000"};
  const char* no[] = {"",   "-",   "-0",         "00",          "07",         "+7",          " 7",
                      "7 ", "1e3", "2147483648", "-2147483649", "9999999999", "10000000000", "0x10",
                      "1.0"};
  for (const char* s : yes) EXPECT_TRUE(is_plain_int32(s)) << s;
  for (const char* s : no) EXPECT_FALSE(is_plain_int32(s)) << s;
}

// Decimal numbers in units of 10^-digits: every form, the 32-bit range at
// both ends, and digit strings far too long for it.
TEST(ImportTable, ScalesDecimals) {
  struct {
    const char* field;
    int digits;
    decimal_reading reading;
    std::int32_t value;
  } cases[] = {
      {"459.9", 2, decimal_reading::scaled, 45990},
      {"-0.5", 2, decimal_reading::scaled, -50},
      {"12", 2, decimal_reading::scaled, 1200},
      {"+.5", 1, decimal_reading::scaled, 5},
      {"7.", 1, decimal_reading::scaled, 70},
      {"-0", 1, decimal_reading::scaled, 0},
      {"007.10", 3, decimal_reading::scaled, 7100},
      {"0.000000001", 9, decimal_reading::scaled, 1},
      {"2147483.647", 3, decimal_reading::scaled, 2147483647},
      {"-2147483.648", 3, decimal_reading::scaled, -2147483647 - 1},
      {"2147483.648", 3, decimal_reading::out_of_range, 0},
      {"-2147483.649", 3, decimal_reading::out_of_range, 0},
      {"99999999999999999999999", 1, decimal_reading::out_of_range, 0},
      {"3", 9, decimal_reading::out_of_range, 0},
      {"1.25", 1, decimal_reading::too_many_digits, 0},
      {"1.50", 1, decimal_reading::too_many_digits, 0},
      {"", 1, decimal_reading::not_decimal, 0},
      {".", 1, decimal_reading::not_decimal, 0},
      {"-", 1, decimal_reading::not_decimal, 0},
      {"1.2.3", 3, decimal_reading::not_decimal, 0},
      {"1e3", 1, decimal_reading::not_decimal, 0},
      {" 1", 1, decimal_reading::not_decimal, 0},
      {"1,5", 1, decimal_reading::not_decimal, 0},
      {"--1", 1, decimal_reading::not_decimal, 0},
      {"1.x", 5, decimal_reading::not_decimal, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(scale_decimal(c.field, c.digits, value), c.reading) << c.field;
    EXPECT_EQ(value, c.value) << c.field;
  }
}

// Random fields of the bytes that matter, written as CSV.
std::string random_csv(std::mt19937& rng, std::size_t width, std::size_t rows) {
  const char* pieces[] = {"a", "7", "-", "0", "'", "\"", ",", "\n", "\r\n", "\r", " ", ";", ""};
  std::string csv;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < width; ++c) {
      if (c > 0) csv += ',';
      std::string field;
      for (std::size_t n = rng() % 4; n > 0; --n) field += pieces[rng() % std::size(pieces)];
      if (rng() % 3 == 0) field = std::to_string(static_cast<std::int32_t>(rng()));
      csv += '"';
      for (char ch : field) csv += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      csv += '"';
    }
    const char* line_ends[] = {"\n", "\r\n", "\r"};
    csv += line_ends[rng() % 3];
  }
  return csv;
}

// Whatever relcalc-import writes, relcalc reads back as one table with a row
// per record and a value per column, but for empty numbers at a row's end,
// which a trailing comma leaves out and relcalc reads as empty; numbers read
// as the numbers they are, texts are quoted.
TEST(ImportTable, RelcalcReadsBackEveryRowWhole) {
  std::mt19937 rng(12);
  for (int round = 0; round < 300; ++round) {
    std::size_t width = 1 + rng() % 4, rows = rng() % 6;
    std::string csv = random_csv(rng, width, rows);
    table_plan plan;
    import_error error;
    csv_reader first(csv, kCsv);
    ASSERT_TRUE(plan_table(first, named(false), plan, error) || rows == 0) << csv;
    if (rows == 0) continue;
    std::string block;
    output_buffer out(&block);
    csv_reader second(csv, kCsv);
    block_written written;
    ASSERT_TRUE(write_table_block(second, plan, out, written));
    out.flush();

    std::string echo;
    output_buffer echo_out(&echo);
    line_reader in(block);
    table_store store;
    name_index index;
    EXPECT_TRUE(read_rules(in, echo_out).empty());
    read_tables(
        in, echo_out, [](std::string_view) { return true; }, store, index);
    echo_out.flush();
    EXPECT_EQ(echo, block) << csv;
    ASSERT_EQ(store.size(), 1u) << csv;
    const table& t = store[0];
    EXPECT_EQ(t.name, "t");
    ASSERT_EQ(t.columns.size(), width) << block;
    ASSERT_EQ(t.rows.size(), rows) << block;
    for (std::size_t r = 0; r < rows; ++r) {
      ASSERT_GE(t.rows[r].size(), 1u) << block;
      ASSERT_LE(t.rows[r].size(), width) << block;
      for (std::size_t c = t.rows[r].size(); c < width; ++c)
        EXPECT_EQ(plan.kinds[c], column_kind::number) << block;
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
        std::string_view v = t.rows[r][c];
        if (plan.kinds[c] == column_kind::number && !(v == "''" && width == 1) && !v.empty()) {
          EXPECT_EQ(std::to_string(read_number(v)), v) << block;
        }
        if (plan.kinds[c] == column_kind::text) {
          EXPECT_TRUE(is_quoted(v) && v.size() >= 2 && v.back() == '\'' &&
                      v.find('\'', 1) == v.size() - 1)
              << block;
        }
      }
    }
  }
}

// The first pass over `before` and the second over `after`, as when the
// file is changed between them, in chunks of `chunk` bytes: what the second
// pass wrote, and whether it succeeded.
std::pair<std::string, bool> write_after_change(std::string_view before, std::string_view after,
                                                std::uint64_t chunk) {
  table_plan plan;
  import_error error;
  csv_reader first(before, kCsv);
  first.set_chunk_size(chunk);
  EXPECT_TRUE(plan_table(first, named(), plan, error)) << before;
  std::string block;
  output_buffer out(&block);
  csv_reader second(after, kCsv);
  second.set_chunk_size(chunk);
  block_written written;
  bool same = write_table_block(second, plan, out, written);
  out.flush();
  return {block, same};
}

// Each chunk is checked before any of its rows is written: a change writes
// the rows of the chunks before it and no more. In chunks of 8 bytes the
// input below is "a,b\n1,2\n", "3,4\n5,6\n" and "7,8\n".
TEST(ImportTable, AChangedInputWritesOnlyTheChunksBeforeTheChange) {
  const std::string_view before = "a,b\n1,2\n3,4\n5,6\n7,8\n";
  struct change_case {
    std::string_view after;
    std::string_view written;
  };
  const change_case cases[] = {
      // A text where the first pass saw a number, in the second chunk.
      {"a,b\n1,2\n3,4\n5,q\n7,8\n", "\nt(a,b)\n1,2\n"},
      // A change in the first chunk: nothing, not even the header line.
      {"a,b\n9,2\n3,4\n5,6\n7,8\n", ""},
      // The same bytes shifted: a longer second chunk.
      {"a,b\n1,2\n3,44\n5,6\n7,8\n", "\nt(a,b)\n1,2\n"},
      // Grown or cut at the end.
      {"a,b\n1,2\n3,4\n5,6\n7,8\n9,9\n", "\nt(a,b)\n1,2\n3,4\n5,6\n7,8\n"},
      {"a,b\n1,2\n3,4\n5,6\n", "\nt(a,b)\n1,2\n3,4\n5,6\n"},
      {"a,b\n1,2\n3,4\n5,6\n7,8", "\nt(a,b)\n1,2\n3,4\n5,6\n"},
      // A record of another width is found before its chunk is written.
      {"a,b\n1,2\n3,4,5\n5,6\n7,8\n", "\nt(a,b)\n1,2\n"},
  };
  for (const change_case& c : cases) {
    auto [block, same] = write_after_change(before, c.after, 8);
    EXPECT_FALSE(same) << c.after;
    EXPECT_EQ(block, c.written) << c.after;
  }
  auto [block, same] = write_after_change(before, before, 8);
  EXPECT_TRUE(same);
  EXPECT_EQ(block, "\nt(a,b)\n1,2\n3,4\n5,6\n7,8\n");
}

// On random inputs, each changed at one random byte (replaced, inserted or
// removed), in chunks of random size: the second pass succeeds exactly when
// the input is the same, and what it writes is a start of the block of the
// input the first pass read, ending at a line end.
TEST(ImportTable, AChangedInputWritesAStartOfTheRightBlock) {
  std::mt19937 rng(31);
  const char bytes[] = {'a', '7', ',', '"', '\n', '\r', '\''};
  for (int round = 0; round < 500; ++round) {
    std::string before = "h1,h2\n" + random_csv(rng, 2, 1 + rng() % 8);
    std::string after = before;
    std::size_t at = rng() % after.size();
    switch (rng() % 3) {
      case 0:
        after[at] = bytes[rng() % sizeof bytes];
        break;
      case 1:
        after.insert(at, 1, bytes[rng() % sizeof bytes]);
        break;
      default:
        after.erase(at, 1);
    }
    std::uint64_t chunk = 1 + rng() % 24;
    auto [whole, whole_same] = write_after_change(before, before, chunk);
    ASSERT_TRUE(whole_same) << before;
    auto [block, same] = write_after_change(before, after, chunk);
    EXPECT_EQ(same, after == before) << before << "\n---\n" << after;
    EXPECT_TRUE(whole.starts_with(block)) << before << "\n---\n" << after;
    EXPECT_TRUE(block.empty() || block.back() == '\n') << block;
  }
}

}  // namespace
}  // namespace relcalc
