// Text from the input as the messages of relcalc-export and relcalc-import
// quote it, so that no byte of it reaches the terminal as a control. This
// file's external interface is quoted_text.
#ifndef RELCALC_QUOTED_TEXT_H_
#define RELCALC_QUOTED_TEXT_H_

#include <string>
#include <string_view>

namespace relcalc {

// `text` in single quotes, each control byte escaped as the findings of
// relcalc --check show it: \r, \t, \n, and \xHH for the others (NUL, ESC,
// DEL, ...).
std::string quoted_text(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_QUOTED_TEXT_H_
