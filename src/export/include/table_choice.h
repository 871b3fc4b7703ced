// The table blocks that an export takes out of a surveyed text, chosen as
// relcalc's name index would find them: of several blocks with one name,
// the last. This file's external interface is table_choice and
// choose_tables.
#ifndef RELCALC_TABLE_CHOICE_H_
#define RELCALC_TABLE_CHOICE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "export_request.h"
#include "text_survey.h"

namespace relcalc {

// The chosen blocks, or why none can be. Invariant: `blocks` is in file
// order without repeats, and empty when `errors` is not.
struct table_choice {
  std::vector<std::size_t> blocks;  // indexes into text_survey::blocks
  std::vector<std::string> errors;  // one message each, such as "no table 'x'"
};

// Chooses what `selection` asks of `survey`: an unknown name is an error
// with the closest known name suggested, and so is a text without a derived
// table (or, for every table, without any).
table_choice choose_tables(const text_survey& survey, const table_selection& selection);

}  // namespace relcalc

#endif  // RELCALC_TABLE_CHOICE_H_
