#include "csv_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

namespace relcalc {
namespace {

// Every record as "LINE:[field][field]", a blank one marked with "_" and a
// comment line with "#", joined by " "; a malformed record ends the dump as
// "!LINE".
std::string dump(csv_reader& reader) {
  std::string s;
  csv_record record;
  while (reader.next(record)) {
    if (!s.empty()) s += ' ';
    s += std::to_string(record.line) + ':';
    if (record.blank) s += '_';
    if (record.comment) s += '#';
    for (std::string_view field : record.fields) {
      s += '[';
      s += field;
      s += ']';
    }
  }
  if (reader.malformed_line() != 0) s += " !" + std::to_string(reader.malformed_line());
  return s;
}

std::string dump_text(std::string_view text, csv_format format) {
  csv_reader reader(text, format);
  return dump(reader);
}

// The chunks of a reader, as "END:HASH" joined by " ".
std::string dump_chunks(const csv_reader& reader) {
  std::string s;
  for (const input_chunk& chunk : reader.chunks())
    s += std::to_string(chunk.end) + ':' + std::to_string(chunk.hash) + ' ';
  return s;
}

// The records and then the chunks of `text` read from memory in chunks of
// `chunk` bytes.
std::string dump_text_and_chunks(std::string_view text, csv_format format, std::uint64_t chunk) {
  csv_reader reader(text, format);
  reader.set_chunk_size(chunk);
  std::string s = dump(reader);
  return s + " | " + dump_chunks(reader);
}

// The same input read through a file descriptor with a buffer of `block`
// bytes, so that records cross every possible buffer boundary: its records,
// then its chunks of `chunk` bytes.
std::string dump_through_file(std::string_view text, csv_format format, std::size_t block,
                              std::uint64_t chunk) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(::write(fileno(file), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(::lseek(fileno(file), 0, SEEK_SET), 0);
  csv_reader reader(fileno(file), format, block);
  reader.set_chunk_size(chunk);
  std::string s = dump(reader);
  EXPECT_EQ(reader.read_error(), 0);
  std::fclose(file);
  return s + " | " + dump_chunks(reader);
}

const csv_format kCsv{',', true};
const csv_format kTsv{'\t', false};
const csv_format kCsvComments{',', true, '#'};

struct reader_case {
  const char* text;
  csv_format format;
  const char* records;
};

const reader_case kCases[] = {
    // Plain fields, line ends, and the end of the input.
    {"", kCsv, ""},
    {"a,b\nc,d\n", kCsv, "1:[a][b] 2:[c][d]"},
    {"a,b\r\nc,d", kCsv, "1:[a][b] 2:[c][d]"},
    {"a,b,\n,\n", kCsv, "1:[a][b][] 2:[][]"},
    // A carriage return alone ends a line too, as in files from old
    // Macintosh programs; before a line feed it is part of the line end.
    {"name,qty\rapple,3\rpear,5\r", kCsv, "1:[name][qty] 2:[apple][3] 3:[pear][5]"},
    {"a\r\rb\r\n", kCsv, "1:[a] 2:_[] 3:[b]"},
    {"a\r", kCsv, "1:[a]"},
    {"1, 2 ,x\n", kCsv, "1:[1][ 2 ][x]"},
    // Empty lines are records of one empty field, marked blank; a quoted
    // empty field is not blank.
    {"a\n\n\r\nb\n", kCsv, "1:[a] 2:_[] 3:_[] 4:[b]"},
    {"\n", kCsv, "1:_[]"},
    {"\"\"\n", kCsv, "1:[]"},
    // Quoted fields: delimiters, doubled quotes, line breaks inside.
    {"\"a,b\",c\n", kCsv, "1:[a,b][c]"},
    {"\"Union County, \"\"Troy\"\"\",1\n", kCsv, "1:[Union County, \"Troy\"][1]"},
    {"\"\"\"\",\"x\"\"\"\n", kCsv, "1:[\"][x\"]"},
    {"\"two\nlines\",x\r\nnext,y\n", kCsv, "1:[two\nlines][x] 3:[next][y]"},
    {"\"a\r\nb\"\r\n\"c\"", kCsv, "1:[a\r\nb] 3:[c]"},
    {"\"a\"\r", kCsv, "1:[a]"},
    {"\"a\rb\",\"c\"\r\"d\"\r", kCsv, "1:[a\rb][c] 3:[d]"},
    {"x,\"\"\n", kCsv, "1:[x][]"},
    // A quote inside an unquoted field is an ordinary byte; apostrophes too.
    {"5\" screen,it's\n", kCsv, "1:[5\" screen][it's]"},
    // Malformed: an unclosed quote (reported where it opens), text after a
    // closing quote.
    {"a\nb,\"open\n\nstill open", kCsv, "1:[a] !2"},
    {"a\n\"x\"y,z\n", kCsv, "1:[a] !2"},
    {"\"a\nb\"c\n", kCsv, " !2"},
    // A UTF-8 byte-order mark at the start is skipped; anywhere else, or
    // cut short, it is data.
    {"\xEF\xBB\xBF\"id\",x\n\xEF\xBB\xBF\n", kCsv, "1:[id][x] 2:[\xEF\xBB\xBF]"},
    {"\xEF\xBB\xBF", kCsv, ""},
    {"\xEF\xBB", kCsv, "1:[\xEF\xBB]"},
    // Another delimiter.
    {"a;\"b;c\";d\n", csv_format{';', true}, "1:[a][b;c][d]"},
    // TSV: tabs only, quotes are ordinary bytes.
    {"a\tb\tc\r\n\"q\"\t\"x,y\n", kTsv, "1:[a][b][c] 2:[\"q\"][\"x,y]"},
    {"a\t\t\n\n", kTsv, "1:[a][][] 2:_[]"},
    {"a\tb\rc\td\r", kTsv, "1:[a][b] 2:[c][d]"},
    // Comment lines: a line that begins with the comment character, quotes
    // and delimiters in it ordinary bytes, up to any line end; the character
    // elsewhere, or at the start of a line inside a quoted field, is data.
    {"#x,\"y\n#\r\na,#b\r#c", kCsvComments, "1:#[#x,\"y] 2:#[#] 3:[a][#b] 4:#[#c]"},
    {"\"a\n#b\",c\n#\r", kCsvComments, "1:[a\n#b][c] 3:#[#]"},
    {"\xEF\xBB\xBF#x\n", kCsvComments, "1:#[#x]"},
    {"#x\n", kCsv, "1:[#x]"},
};

TEST(CsvReader, SplitsRecordsAndFields) {
  for (const reader_case& c : kCases) EXPECT_EQ(dump_text(c.text, c.format), c.records) << c.text;
}

TEST(CsvReader, SaysWhatIsMalformed) {
  csv_reader open("a\n\"x", kCsv);
  EXPECT_EQ(dump(open), "1:[a] !2");
  EXPECT_EQ(open.malformed_reason(),
            "unclosed quote: the quoted field that begins here runs to the end of the input");
  csv_reader after("\"x\"y", kCsv);
  EXPECT_EQ(dump(after), " !1");
  EXPECT_EQ(after.malformed_reason(),
            "text after a closing quote (a quote inside a quoted field is written as two quotes)");
}

TEST(CsvReader, CountsTheBytesOfTheRecordsHandedOut) {
  csv_reader reader("a,b\r\n\"c\nd\"\nlast", kCsv);
  csv_record record;
  std::uint64_t sizes[] = {5, 11, 15};
  for (std::uint64_t size : sizes) {
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(reader.bytes(), size);
  }
  EXPECT_FALSE(reader.next(record));
}

// Any buffer size gives the records and the chunks that reading from memory
// gives: on the cases above and on random inputs made of the bytes that
// matter.
TEST(CsvReader, BufferBoundariesChangeNothing) {
  for (const reader_case& c : kCases)
    for (std::size_t block : {1, 2, 3, 5, 8, 64})
      EXPECT_EQ(dump_through_file(c.text, c.format, block, 4),
                dump_text_and_chunks(c.text, c.format, 4))
          << c.text << " block " << block;
  std::mt19937 rng(7);
  const char alphabet[] = {'a', ',', '"', '\n', '\r', '\t', '\''};
  for (int round = 0; round < 300; ++round) {
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % sizeof alphabet];
    const std::uint64_t chunk = 1 + rng() % 16;
    for (csv_format format : {kCsv, kTsv})
      for (std::size_t block : {1, 3, 7})
        EXPECT_EQ(dump_through_file(text, format, block, chunk),
                  dump_text_and_chunks(text, format, chunk))
            << text;
  }
}

// Read again through a file with any buffer size, a well-formed input
// verified against its own chunks gives the same records and is found
// unchanged.
TEST(CsvReader, VerifyingTheSameBytesChangesNothing) {
  std::mt19937 rng(9);
  const char alphabet[] = {'a', ',', '"', '\n', '\r', '\''};
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % sizeof alphabet];
    if (round % 4 == 0) text.insert(0, "\xEF\xBB\xBF");
    csv_reader first(text, kCsv);
    first.set_chunk_size(1 + rng() % 16);
    const std::string records = dump(first);
    if (first.malformed_line() != 0) continue;  // no second reading follows
    const std::vector<input_chunk> chunks = first.chunks();
    for (std::size_t block : {1, 3, 7}) {
      std::FILE* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(::write(fileno(file), text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ASSERT_EQ(::lseek(fileno(file), 0, SEEK_SET), 0);
      csv_reader second(fileno(file), kCsv, block);
      second.verify_against(chunks);
      EXPECT_EQ(dump(second), records) << text;
      EXPECT_FALSE(second.changed()) << text;
      std::fclose(file);
    }
  }
}

// A chunk ends after the first record that brings it to the chunk size, and
// the last at the end of the input; the same bytes give the same digest.
TEST(CsvReader, CutsTheRecordsIntoChunks) {
  csv_reader reader("ab\nc\nde\nf\n\"g\nh\"\nla", kCsv);
  reader.set_chunk_size(4);
  csv_record record;
  std::size_t chunks_after[] = {0, 1, 1, 2, 3, 3};
  for (std::size_t chunks : chunks_after) {
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(reader.chunks().size(), chunks);
  }
  EXPECT_FALSE(reader.next(record));
  ASSERT_EQ(reader.chunks().size(), 4u);
  const std::uint64_t ends[] = {5, 10, 16, 18};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(reader.chunks()[k].end, ends[k]);
  csv_reader same("ab\nc\nde\nf\n\"g\nh\"\nla", kCsv);
  same.set_chunk_size(4);
  while (same.next(record)) {
  }
  EXPECT_EQ(same.chunks(), reader.chunks());
}

}  // namespace
}  // namespace relcalc
