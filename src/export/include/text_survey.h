// The first reading of a relcalc text: the names its rule heads give and,
// for every table block, its name, columns and rows counted, and the first
// thing that keeps it from being exported in the chosen format, so that
// nothing is written when a table cannot be. This file's external interface
// is block_info, text_survey and survey_text.
#ifndef RELCALC_TEXT_SURVEY_H_
#define RELCALC_TEXT_SURVEY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export_request.h"
#include "line_reader.h"

namespace relcalc {

// One table block. Invariant: fault is empty exactly when fault_line is 0;
// columns and header are empty unless the block is a candidate.
struct block_info {
  std::string name;
  bool candidate = false;  // the selection may take it out, so it was checked
  std::vector<std::string> columns;
  std::string header;      // the header line as read
  std::uint64_t line = 0;  // the header line's number, from 1
  std::uint64_t rows = 0;  // the row lines
  std::uint64_t fault_line = 0;
  std::string fault;  // why the block cannot be exported, as "table 'x', row 2: ..."
};

// What a relcalc text holds.
struct text_survey {
  std::vector<std::string> heads;  // each rule head's relation name, in rule order
  std::vector<block_info> blocks;  // in file order
};

// Reads all of `in` and checks each block that `selection` may take out
// against `style`: its header, the reading back of each row, and what the
// format cannot hold (a tab or line break for TSV, malformed UTF-8 and, for
// JSON lines, column names that cannot be keys). A read error ends the
// survey and is left in `in`.
text_survey survey_text(line_reader& in, const export_style& style,
                        const table_selection& selection);

}  // namespace relcalc

#endif  // RELCALC_TEXT_SURVEY_H_
