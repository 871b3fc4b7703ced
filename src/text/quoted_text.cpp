// Escaping and quoting input text in messages. This file's external
// interface is escaped_controls and quoted_text (quoted_text.h).
#include "quoted_text.h"

namespace relcalc {

std::string escaped_controls(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char kDigits[] = "0123456789abcdef";
      escaped += "\\x";
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 0xf];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string quoted_text(std::string_view text) { return '\'' + escaped_controls(text) + '\''; }

}  // namespace relcalc
