// The conversion between the protocol's positions and byte offsets, in
// UTF-8 and UTF-16, over text beyond ASCII, invalid bytes and CR LF line
// ends, and the lines kept through replacements.
#include "text_document.h"

#include <gtest/gtest.h>

namespace relcalc {
namespace {

// "é" is 2 bytes and 1 UTF-16 unit, "😀" 4 bytes and 2 units, "\xFF" 1 byte
// and 1 unit.
const text_document kWide("a\xC3\xA9\xF0\x9F\x98\x80\xFFz\r\nsecond\nlast", 1);

TEST(TextDocument, SplitsLinesAsRelcalcReadsThem) {
  ASSERT_EQ(kWide.line_count(), 3U);
  EXPECT_EQ(kWide.line(0), "a\xC3\xA9\xF0\x9F\x98\x80\xFFz");
  EXPECT_EQ(kWide.line(1), "second");
  EXPECT_EQ(kWide.line(2), "last");
  EXPECT_EQ(kWide.line(3), "");
  EXPECT_EQ(text_document("x\n", 1).line_count(), 2U);
}

TEST(TextDocument, ConvertsCharactersAndBytesBothWays) {
  struct conversion {
    std::size_t byte;   // in line 0
    std::size_t utf16;  // its character in UTF-16
  };
  for (const conversion& c : {conversion{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}, {9, 6}}) {
    EXPECT_EQ(kWide.character_of(0, c.byte, position_encoding::utf16), c.utf16) << c.byte;
    EXPECT_EQ(kWide.offset_of({0, c.utf16}, position_encoding::utf16), c.byte) << c.utf16;
    EXPECT_EQ(kWide.offset_of({0, c.byte}, position_encoding::utf8), c.byte) << c.byte;
  }
  // Within a sequence: the start of the next one; past the line: its end,
  // before the CR LF; past the last line: the text's end.
  EXPECT_EQ(kWide.offset_of({0, 3}, position_encoding::utf16), 7U);
  EXPECT_EQ(kWide.offset_of({0, 2}, position_encoding::utf8), 3U);
  EXPECT_EQ(kWide.offset_of({0, 99}, position_encoding::utf16), 9U);
  EXPECT_EQ(kWide.offset_of({1, 2}, position_encoding::utf16), 13U);
  EXPECT_EQ(kWide.offset_of({9, 0}, position_encoding::utf16), kWide.text().size());
  // A finding just past the line's end stays just past it.
  EXPECT_EQ(kWide.character_of(0, 10, position_encoding::utf16), 7U);
}

TEST(TextDocument, KeepsItsLinesThroughReplacements) {
  text_document doc("one\ntwo\nthree", 1);
  doc.replace(2, 6, "X\nY\nZ", 2);  // "e\ntw" becomes three lines
  EXPECT_EQ(doc.text(), "onX\nY\nZo\nthree");
  EXPECT_EQ(doc.version(), 2);
  ASSERT_EQ(doc.line_count(), 4U);
  EXPECT_EQ(doc.line(2), "Zo");
  doc.replace(0, doc.text().size(), "", 3);
  EXPECT_EQ(doc.line_count(), 1U);
  EXPECT_EQ(doc.line(0), "");
}

}  // namespace
}  // namespace relcalc
