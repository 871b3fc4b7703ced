// Quoting input text in messages. This file's external interface is
// quoted_text (quoted_text.h).
#include "quoted_text.h"

namespace relcalc {

std::string quoted_text(std::string_view text) {
  std::string quoted(1, '\'');
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char kDigits[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kDigits[byte >> 4];
      quoted += kDigits[byte & 0xf];
    } else {
      quoted += c;
    }
  }
  return quoted + '\'';
}

}  // namespace relcalc
