#include "separator_guess.h"

#include <gtest/gtest.h>

#include <string>

namespace relcalc {
namespace {

// The separator guessed for a sample, as the delimiter and the line of the
// first record, with "tsv" for a tab read without quoting.
std::string guessed(std::string_view sample, bool whole = true, char comment = '\0',
                    bool pad = false) {
  const separator_guess guess = guess_separator(sample, whole, comment, pad);
  EXPECT_EQ(guess.format.comment, comment) << sample;
  std::string s = guess.format.delimiter == '\t' && !guess.format.quoting
                      ? std::string("tsv")
                      : std::string(1, guess.format.delimiter);
  EXPECT_EQ(guess.format.quoting, guess.format.delimiter != '\t') << sample;
  return s + " " + std::to_string(guess.line);
}

TEST(SeparatorGuess, ChoosesTheOneSeparatorThatSplitsEveryRecordAlike) {
  struct {
    std::string_view sample;
    const char* guess;
  } cases[] = {
      {"a;b;c\n1;2;3\n", "; 1"},
      {"a\tb\n1\t2\n", "tsv 1"},
      {"a|b\n1|2\n", "| 1"},
      {"a,b\n1,2\n", ", 0"},
      {"a;b;c\n", "; 1"},
      {"\xEF\xBB\xBF"
       "a;b\r\n\r\n1;2\r\n",
       "; 1"},
      // Decimal commas in a file of ';' split the records unlike the header.
      {"name;price\npear;1,5\nfig;2\n", "; 1"},
      // A separator inside quotes does not count.
      {"\"a;b\",c\n1,2\n", ", 0"},
      {"\"a,b\";\"c\"\n\"1,5\";2\n", "; 1"},
      {"\"two\nlines;x\";y\n1;2\n", "; 1"},
      // In doubt, a comma: none splits alike, or more than one does, or a
      // single column.
      {"a;b\n1;2;3\n", ", 0"},
      {"a,b;c\n1,2;3\n", ", 0"},
      {"a;b\tc\n1;2\t3\n", ", 0"},
      {"name\nann\n", ", 0"},
      {"", ", 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(guessed(c.sample), c.guess) << c.sample;
}

TEST(SeparatorGuess, PassesOverCommentsAndKeepsToTheSample) {
  // Comment lines, before the header and after it, and a separator equal
  // to the comment character, which is never guessed.
  EXPECT_EQ(guessed("# a;b\n#\nx|y\n# 1\n1|2\n", true, '#'), "| 3");
  EXPECT_EQ(guessed("# a;b\nx|y\n1|2\n"), ", 0");
  EXPECT_EQ(guessed("a;b\n;x\n1;2\n", true, ';'), ", 0");
  // A short record counts only where it will be padded.
  EXPECT_EQ(guessed("a;b;c\n1;2\n"), ", 0");
  EXPECT_EQ(guessed("a;b;c\n1;2\n", true, '\0', true), "; 1");
  EXPECT_EQ(guessed("a;b\n1;2;3\n", true, '\0', true), ", 0");
  // The last record of a sample cut short is not looked at, nor a quoted
  // field that the cut leaves open; at the input's end both count.
  EXPECT_EQ(guessed("a;b\n1;2\n3", false), "; 1");
  EXPECT_EQ(guessed("a;b\n1;2\n3", true), ", 0");
  EXPECT_EQ(guessed("a;b\n1;\"x\n", false), "; 1");
  EXPECT_EQ(guessed("a;b\n1;\"x\n", true), ", 0");
  EXPECT_EQ(guessed("a;b", false), ", 0");
  // Only the first kGuessRecords records after the header are looked at.
  std::string many = "a;b\n";
  for (std::size_t r = 0; r < kGuessRecords - 1; ++r) many += "1;2\n";
  EXPECT_EQ(guessed(many + "x\n"), ", 0");
  EXPECT_EQ(guessed(many + "1;2\nx\n"), "; 1");
}

TEST(SeparatorGuess, SaysWhichOptionReadsTheSameWay) {
  EXPECT_EQ(describe_guess(csv_format{';', true}),
            "fields guessed to be separated by ';', as --delimiter=';' reads them");
  EXPECT_EQ(describe_guess(csv_format{'\t', false}),
            "fields guessed to be separated by tabs, as --tsv reads them");
}

}  // namespace
}  // namespace relcalc
