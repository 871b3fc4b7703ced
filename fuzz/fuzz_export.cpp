// Fuzz target: takes the tables out of any relcalc text as relcalc-export
// does, in memory. The first byte chooses the format, whether ’ is restored
// and whether every table or the derived ones are taken. Whatever is written
// must be what was read: JSON is well-formed UTF-8, and CSV read back by
// relcalc-import's reader gives each table's header and the values of each
// row, as the text holds them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "block_scanner.h"
#include "csv_reader.h"
#include "exported_row.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "table_choice.h"
#include "table_export.h"
#include "text_survey.h"
#include "utf8.h"

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// Reads the CSV `written` back and compares it with the chosen blocks of
// `text`: one record per header and row, an empty line between tables.
void check_csv(std::string_view text, const relcalc::text_survey& survey,
               const std::vector<std::size_t>& chosen, std::string_view written) {
  relcalc::csv_reader csv(written, relcalc::csv_format{});
  relcalc::csv_record record;
  relcalc::line_reader in(text);
  relcalc::block_scanner scanner(in);
  std::vector<relcalc::exported_value> values;
  std::size_t next = 0;
  for (std::size_t b = 0; next < chosen.size(); ++b) {
    check(scanner.next_block());
    if (chosen[next] != b) continue;
    const relcalc::block_info& block = survey.blocks[b];
    if (next++ > 0) check(csv.next(record) && record.blank);
    check(csv.next(record) && record.fields.size() == block.columns.size());
    for (std::size_t c = 0; c < block.columns.size(); ++c)
      check(record.fields[c] == block.columns[c]);
    for (std::string_view line; scanner.next_row(line);) {
      relcalc::read_exported_row(line, block.columns.size(), values);
      check(csv.next(record) && record.fields.size() == values.size());
      for (std::size_t c = 0; c < values.size(); ++c) check(record.fields[c] == values[c].text);
    }
  }
  check(!csv.next(record) && csv.malformed_line() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const relcalc::export_format formats[] = {
      relcalc::export_format::csv, relcalc::export_format::tsv, relcalc::export_format::json,
      relcalc::export_format::jsonl};
  relcalc::export_style style{formats[data[0] % 4], (data[0] & 16) != 0, (data[0] & 4) != 0};
  relcalc::table_selection selection;
  if (data[0] & 8) selection.which = relcalc::table_selection::kind::all;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  relcalc::line_reader first(text);
  relcalc::text_survey survey = relcalc::survey_text(first, style, selection);
  relcalc::table_choice choice = relcalc::choose_tables(survey, selection);
  if (!choice.errors.empty()) return 0;
  for (std::size_t b : choice.blocks)
    if (survey.blocks[b].fault_line != 0) return 0;
  std::string written;
  relcalc::output_buffer out(&written);
  relcalc::line_reader second(text);
  relcalc::table_output output{true, [&out](std::size_t) { return &out; },
                               [](std::size_t) { return true; }};
  check(relcalc::export_tables(second, survey, choice.blocks, style, output) ==
        relcalc::export_outcome::done);
  out.flush();
  if (style.format == relcalc::export_format::json || style.format == relcalc::export_format::jsonl)
    check(relcalc::valid_utf8_prefix(written) == written.size());
  if (style.format == relcalc::export_format::csv && !style.crlf && !style.restore_apostrophes)
    check_csv(text, survey, choice.blocks, written);
  return 0;
}
