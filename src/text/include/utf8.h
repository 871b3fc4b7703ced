// Whether bytes are well-formed UTF-8: relcalc-import reports the bytes that
// are not, and JSON needs its strings to be. This file's external interface
// is utf8_sequence_length and valid_utf8_prefix.
#ifndef RELCALC_UTF8_H_
#define RELCALC_UTF8_H_

#include <cstddef>
#include <string_view>

namespace relcalc {

// The length of the well-formed UTF-8 sequence that begins at text[i], or 0
// when none does (an ASCII byte, a malformed or cut-off sequence).
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

// The length of the longest prefix of `text` that is well-formed UTF-8
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), cut
// before the first malformed sequence; text.size() when all of it is.
std::size_t valid_utf8_prefix(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_UTF8_H_
