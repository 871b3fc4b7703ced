// Fuzz target: converts any input as relcalc-import does, in memory. The
// first byte chooses the format and whether the first record is a header.
// Whatever is converted must be read back by relcalc as one table with a row
// per record and a value per column (empty numbers at a row's end left out),
// and echoed byte for byte.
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

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const relcalc::csv_format formats[] = {{',', true}, {';', true}, {'\t', false}};
  const relcalc::csv_format format = formats[data[0] % 3];
  std::vector<std::string> number, text;
  if (data[0] & 8) number.emplace_back("1");
  if (data[0] & 16) text.emplace_back("2");
  relcalc::import_request request{
      "t", (data[0] & 4) != 0, false,
      [&text, &number](const relcalc::table& header, const std::vector<std::string>& fields,
                       std::vector<relcalc::forced_column>& kinds) {
        return relcalc::choose_forced_columns(text, number, {}, header, fields, kinds);
      }};
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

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
  // numbers, which a trailing comma leaves out.
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const std::size_t values = t.rows[r].size();
    check(values >= 1 && values <= plan.kinds.size());
    for (std::size_t c = values; c < plan.kinds.size(); ++c)
      check(plan.kinds[c] == relcalc::column_kind::number);
  }
  return 0;
}
