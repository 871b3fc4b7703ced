#include "json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace relcalc {
namespace {

// `text` as write_json_string writes it.
std::string json(std::string_view text, bool restore = false) {
  std::string out;
  output_buffer buffer(&out);
  write_json_string(buffer, text, restore);
  buffer.flush();
  return out;
}

TEST(JsonText, EscapesWhatAJsonStringCannotHold) {
  struct json_case {
    std::string_view text;
    bool restore;
    std::string_view json;
  };
  const json_case cases[] = {
      {"", false, R"("")"},
      {"plain 'text'", false, R"("plain 'text'")"},
      {"a\"b\\c", false, R"("a\"b\\c")"},
      {"\n\r\t", false, R"("\n\r\t")"},
      {std::string_view("\x01\x1f\x7f", 3), false, "\"\\u0001\\u001f\x7f\""},
      {std::string_view("nul\0!", 5), false, R"("nul\u0000!")"},
      {"caf\xC3\xA9", false, "\"caf\xC3\xA9\""},
      {"o\xE2\x80\x99hara", false, "\"o\xE2\x80\x99hara\""},
      {"o\xE2\x80\x99hara", true, R"("o'hara")"},
      {"\xE2\x82\xAC and \xE2\x80\x99", true, "\"\xE2\x82\xAC and '\""},
  };
  for (const json_case& c : cases) EXPECT_EQ(json(c.text, c.restore), c.json) << c.text;
}

}  // namespace
}  // namespace relcalc
