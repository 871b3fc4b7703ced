// JSON strings, escaped as every JSON of the house is. This file's external
// interface is just write_json_string (json_text.h).
#include "json_text.h"

#include <cstddef>

namespace relcalc {

namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // ’, U+2019

// True when byte `c` cannot stand in a JSON string as it is, or may begin a
// ’ that is to be restored.
bool is_special(char c, bool restore) {
  return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || (restore && c == '\xE2');
}

}  // namespace

void write_json_string(output_buffer& out, std::string_view text, bool restore_apostrophes) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!is_special(c, restore_apostrophes)) continue;
    if (c == '\xE2' && text.substr(i, kRightQuote.size()) != kRightQuote) continue;
    out.write(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        out.write("\\\"");
        break;
      case '\\':
        out.write("\\\\");
        break;
      case '\n':
        out.write("\\n");
        break;
      case '\r':
        out.write("\\r");
        break;
      case '\t':
        out.write("\\t");
        break;
      case '\xE2':
        out.put('\'');
        run = i + kRightQuote.size();
        i = run - 1;
        break;
      default:
        out.write("\\u00");
        out.put(kHex[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        out.put(kHex[static_cast<unsigned char>(c) & 0xF]);
    }
  }
  out.write(text.substr(run));
  out.put('"');
}

}  // namespace relcalc
