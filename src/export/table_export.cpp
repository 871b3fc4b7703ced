// Writing the chosen tables. This file's external interface is
// export_tables (table_export.h).
#include "table_export.h"

#include <memory>
#include <string_view>

#include "block_scanner.h"
#include "delimited_writer.h"
#include "exported_row.h"
#include "json_writer.h"

namespace relcalc {

namespace {

// Writes one block's rows with `writer`; false when the block no longer
// reads as surveyed.
template <typename Writer>
bool write_block(block_scanner& scanner, const block_info& block, Writer& writer) {
  writer.begin_table(block.name, block.columns);
  const std::size_t width = block.columns.size();
  std::uint64_t rows = 0;
  for (std::string_view line; scanner.next_row(line);) {
    // Checked before the row is written, so a block that has grown stops at its first extra row;
    // one that has shrunk is caught by the final comparison.
    if (++rows > block.rows) return false;
    writer.begin_row(line.size(), width);
    auto write = [&writer](const exported_value& value, std::size_t column) {
      writer.write_value(value, column);
    };
    // Values go to the writer while the line is still being split, so a fault shows only after
    // some were handed over. The row is then left without end_row and the export is given up.
    if (visit_exported_row(line, width, write).fault != row_fault::none) return false;
    writer.end_row();
  }
  writer.end_table();
  return rows == block.rows;
}

// Reads the text a second time in step with the survey: `b` numbers the blocks as the scanner
// meets them and must match the index in survey.blocks. `chosen` has to be ascending without
// repeats, because a block once passed is not revisited.
template <typename Writer>
export_outcome export_with(line_reader& in, const text_survey& survey,
                           const std::vector<std::size_t>& chosen, const export_style& style,
                           const table_output& output) {
  block_scanner scanner(in);
  std::unique_ptr<Writer> writer;
  std::size_t next = 0;  // the next of `chosen` to write
  // Ends with the last chosen block, leaving the rest of the input unread. An empty `chosen`
  // returns done without opening any output.
  for (std::size_t b = 0; next < chosen.size(); ++b) {
    // next_block() also skips the rows of a block that was not chosen, so such blocks need no
    // handling of their own.
    if (!scanner.next_block() || b >= survey.blocks.size()) return export_outcome::changed;
    const block_info& block = survey.blocks[b];
    // Candidates are compared even when not chosen, so a shift in the text is noticed before a
    // wrong block is written.
    if (block.candidate && scanner.header() != block.header) return export_outcome::changed;
    if (chosen[next] != b) continue;
    const bool first = next == 0, last = next + 1 == chosen.size();
    ++next;
    // One document is opened at the first chosen block and closed at the last: for blocks 1 and 4
    // that is open(1) and close(4). Otherwise each block gets its own output and a new writer,
    // whose table count starts again at zero.
    if (first || !output.one_document) {
      output_buffer* out = output.open(b);
      if (out == nullptr) return export_outcome::stopped;
      writer = std::make_unique<Writer>(*out, style);
      writer->begin_document();
    }
    if (!write_block(scanner, block, *writer)) return export_outcome::changed;
    if (!last && output.one_document) continue;
    writer->end_document();
    if (!output.close(b)) return export_outcome::stopped;
  }
  return export_outcome::done;
}

}  // namespace

export_outcome export_tables(line_reader& in, const text_survey& survey,
                             const std::vector<std::size_t>& chosen, const export_style& style,
                             const table_output& output) {
  if (style.format == export_format::csv || style.format == export_format::tsv)
    return export_with<delimited_writer>(in, survey, chosen, style, output);
  return export_with<json_writer>(in, survey, chosen, style, output);
}

}  // namespace relcalc
