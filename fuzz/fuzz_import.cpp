// Fuzz target: converts any input as relcalc-import does, in memory. The
// first byte chooses the format (or a guess of it), whether the first record
// is a header, the columns forced to a kind, comment lines and padding. A
// guess made from a start of the input cut anywhere is one of the formats
// guessed among, and a guess other than a comma splits the first records
// alike. Whatever is converted must be read back by relcalc as one table
// with a row per record and a value per column (empty numbers at a row's end
// left out), and echoed byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "import_command.h"
#include "import_table.h"
#include "input.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "separator_guess.h"

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t options = data[0], more = data[1];
  std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool pad = (more & 1) != 0;
  const char comment = (more & 2) != 0 ? '#' : '\0';
  std::vector<std::string> number, text;
  std::vector<relcalc::decimal_column> decimals;
  if (options & 8) number.emplace_back("1");
  if (options & 16) text.emplace_back("2");
  if (options & 32) decimals.push_back({"3", 1 + (more >> 2) % 9});
  relcalc::import_request request{
      "t", (options & 4) != 0, pad,
      [&text, &number, &decimals](const relcalc::table& header,
                                  const std::vector<std::string>& fields,
                                  std::vector<relcalc::forced_column>& kinds) {
        return relcalc::choose_forced_columns(text, number, decimals, header, fields, kinds);
      }};
  relcalc::csv_format format;
  if (options % 4 == 3) {
    const std::size_t cut = input.size() * (more >> 2) / 63;
    const relcalc::separator_guess part =
        relcalc::guess_separator(input.substr(0, cut), cut == input.size(), comment, pad);
    check(part.format.delimiter == ',' || part.format.delimiter == ';' ||
          part.format.delimiter == '\t' || part.format.delimiter == '|');
    check(part.format.comment == comment);
    check((part.format.delimiter == '\t') != part.format.quoting);
    const relcalc::separator_guess guess = relcalc::guess_separator(input, true, comment, pad);
    format = guess.format;
    if (guess.line != 0) {
      // The first records split alike, as the guess says.
      relcalc::csv_reader in(input, format);
      relcalc::csv_record record;
      std::size_t width = 0, seen = 0;
      while (seen <= relcalc::kGuessRecords && in.next(record)) {
        if (record.comment || record.blank) continue;
        if (width == 0) width = record.fields.size();
        check(width > 1 && record.fields.size() <= width && (pad || record.fields.size() == width));
        ++seen;
      }
    }
  } else {
    const relcalc::csv_format formats[] = {{',', true}, {';', true}, {'\t', false}};
    format = formats[options % 4];
    format.comment = comment;
  }

  relcalc::table_plan plan;
  relcalc::import_error error;
  relcalc::csv_reader first(input, format);
  if (!relcalc::plan_table(first, request, plan, error)) return 0;
  std::string block;
  relcalc::output_buffer out(&block);
  relcalc::csv_reader second(input, format);
  relcalc::block_written written;
  check(relcalc::write_table_block(second, plan, out, written));
  out.flush();

  std::string echo;
  relcalc::output_buffer echo_out(&echo);
  relcalc::line_reader in(block);
  relcalc::table_store store;
  relcalc::name_index index;
  check(relcalc::read_rules(in, echo_out).empty());
  relcalc::read_tables(
      in, echo_out, [](std::string_view) { return true; }, store, index);
  echo_out.flush();
  check(echo == block);
  check(store.size() == 1);
  const relcalc::table& t = store[0];
  check(t.columns.size() == plan.kinds.size() && t.rows.size() == plan.rows);
  // A row may end before its last columns only where they hold empty
  // numbers, which a trailing comma leaves out; a column of decimals holds
  // plain integers.
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const std::size_t values = t.rows[r].size();
    check(values >= 1 && values <= plan.kinds.size());
    for (std::size_t c = values; c < plan.kinds.size(); ++c)
      check(plan.kinds[c] == relcalc::column_kind::number);
    for (std::size_t c = 0; c < values; ++c) {
      const std::string_view v = t.rows[r][c];
      check(plan.digits[c] == 0 || v.empty() || v == "''" || relcalc::is_plain_int32(v));
    }
  }
  return 0;
}
