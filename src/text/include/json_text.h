// A string in JSON, escaped one way for every JSON the programs write. This
// file's external interface is just write_json_string.
#ifndef RELCALC_JSON_TEXT_H_
#define RELCALC_JSON_TEXT_H_

#include <string_view>

#include "output_buffer.h"

namespace relcalc {

// Writes `text` to `out` as a JSON string, its quotes included: a quote and
// a backslash escaped with a backslash, a line feed, carriage return and tab
// as \n, \r and \t, any other byte below 0x20 as \u00XX, and every other byte
// as it stands. With `restore_apostrophes`, each ’ (U+2019, which
// relcalc-import writes for an apostrophe) is written as an apostrophe.
void write_json_string(output_buffer& out, std::string_view text, bool restore_apostrophes = false);

}  // namespace relcalc

#endif  // RELCALC_JSON_TEXT_H_
