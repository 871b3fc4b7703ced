// The second reading of a relcalc text: the chosen table blocks written in
// the chosen format, a row at a time, to one document or to a document per
// table. This file's external interface is table_output, export_outcome and
// export_tables.
#ifndef RELCALC_TABLE_EXPORT_H_
#define RELCALC_TABLE_EXPORT_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "export_request.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "text_survey.h"

namespace relcalc {

// Where the documents go. With one document, `open` is called before the
// first table and `close` after the last, else around each table; `open`
// gets the block's index and gives the buffer to write to, or nullptr to
// stop, and `close` gives false to stop.
struct table_output {
  bool one_document = true;
  std::function<output_buffer*(std::size_t block)> open;
  std::function<bool(std::size_t block)> close;
};

// How an export ended.
enum class export_outcome {
  done,     // every chosen table written
  changed,  // the text no longer holds what the survey found
  stopped,  // `open` or `close` asked to stop
};

// Reads `in`, the text that `survey` was made from, again from its start and
// writes the blocks `chosen` (in file order) as `style` says. A read error
// ends the reading and is left in `in`. REQUIRES: every chosen block has no
// fault.
export_outcome export_tables(line_reader& in, const text_survey& survey,
                             const std::vector<std::size_t>& chosen, const export_style& style,
                             const table_output& output);

}  // namespace relcalc

#endif  // RELCALC_TABLE_EXPORT_H_
