// Whether bytes are well-formed UTF-8, as JSON needs its strings to be. This
// file's external interface is just valid_utf8_prefix.
#ifndef RELCALC_UTF8_H_
#define RELCALC_UTF8_H_

#include <cstddef>
#include <string_view>

namespace relcalc {

// The length of the longest prefix of `text` that is well-formed UTF-8
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), cut
// before the first malformed sequence; text.size() when all of it is.
std::size_t valid_utf8_prefix(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_UTF8_H_
