// Text from the input as messages show it, so that no byte of it reaches the
// terminal as a control. This file's external interface is escaped_controls
// and quoted_text.
#ifndef RELCALC_QUOTED_TEXT_H_
#define RELCALC_QUOTED_TEXT_H_

#include <string>
#include <string_view>

namespace relcalc {

// `text` with each control byte escaped as the findings of relcalc --check
// show it: \r, \t, \n, and \xHH for the others (NUL, ESC, DEL, ...).
std::string escaped_controls(std::string_view text);

// `text` in single quotes, its control bytes escaped.
std::string quoted_text(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_QUOTED_TEXT_H_
