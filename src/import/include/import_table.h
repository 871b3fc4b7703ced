// Converting the records of a CSV or TSV input into one table block, in two
// passes over the input: the first gives every column its kind and counts
// what the table text form cannot hold, the second writes the block. This
// file's external interface is import_request, table_plan, import_error,
// plan_table, write_table_block and describe_change.
#ifndef RELCALC_IMPORT_TABLE_H_
#define RELCALC_IMPORT_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "output_buffer.h"
#include "table.h"

namespace relcalc {

// How the command line forces the kind of a column: not at all, or as text or
// as numbers.
enum class forced_kind { none, text, number };

// Chooses the forced kind of each column once the first record is read:
// given the table's columns as the header line names them and the first
// record's fields as the input has them (none without a header record), sets
// `kinds` (one per column, each forced_kind::none on entry) and returns "",
// or returns what is wrong with the command line.
using kind_chooser = std::function<std::string(
    const table& header, const std::vector<std::string>& fields, std::vector<forced_kind>& kinds)>;

// What the command line asks of the conversion.
struct import_request {
  std::string name;           // the table's name
  bool header = true;         // the first record names the columns
  kind_chooser choose_kinds;  // empty: no column's kind is forced
};

// How a column's values are written: text quoted, numbers bare.
enum class column_kind { text, number };

// A change that the table text form forces on the data.
enum class change_kind {
  byte_order_mark,    // a UTF-8 byte-order mark before the first record, skipped
  apostrophe,         // a "'" inside text, which would end the quoted value
  line_break,         // a line break inside a field, which would end the row
  empty_line,         // an empty line among records of several fields
  lone_empty_number,  // an empty number in a one-column table, where an empty row would end it
  not_utf8,           // a byte that is no part of UTF-8 text, written as it stands
  nul_byte,           // a NUL byte, written as it stands
};
inline constexpr std::size_t kChangeKinds = 7;

// How often one change happened. Invariant: first_line is 0 exactly when
// total is 0.
struct change_tally {
  std::uint64_t total = 0;
  std::uint64_t first_line = 0;   // the line of the first record it happened in
  std::uint64_t first_count = 0;  // how often it happened in that record
};

// What the first pass found. Invariant: `kinds` has one entry per column of
// `header`.
struct table_plan {
  table header;  // the table's name and columns, without rows
  std::vector<column_kind> kinds;
  std::array<change_tally, kChangeKinds> changes;
  bool header_record = false;       // the first record names the columns and is no row
  std::uint64_t rows = 0;           // the rows the block will hold
  std::vector<input_chunk> chunks;  // the input's chunks, the last ending at its end
};

// How much of the block the second pass wrote.
struct block_written {
  bool header = false;     // the empty line and the header line
  std::uint64_t rows = 0;  // the row lines after them
};

// Why the input cannot be converted.
struct import_error {
  std::uint64_t line = 0;  // the input line it concerns, or 0
  std::string message;
  bool command_line = false;  // the request's choose_kinds refused the columns
};

// The first pass: reads every record of `in` and fills `plan`. Returns false
// with `error` set at a malformed record, a record whose field count differs
// from the first record's, a value in a column forced to numbers that is not
// a 32-bit decimal integer, columns that choose_kinds refuses, a read error or
// an empty input.
bool plan_table(csv_reader& in, const import_request& request, table_plan& plan,
                import_error& error);

// The second pass: reads the same input again from its start and writes the
// table block as `plan` says: an empty line, the header line and one row line
// per record. Each chunk of the input is proved the same as in the first
// pass before a row of it is written, so that every line written comes from
// the bytes that `plan` was made from. Returns false if the input no longer
// gives them, or cannot be read; `written` says how much of the block was
// written all the same.
bool write_table_block(csv_reader& in, const table_plan& plan, output_buffer& out,
                       block_written& written);

// The report of one change, such as "1 apostrophe replaced by ’ (13 in all)".
// REQUIRES: tally.total > 0.
std::string describe_change(change_kind kind, const change_tally& tally);

// True when `field` is a 32-bit decimal integer written plainly: an optional
// '-' and digits without a leading zero ("0" itself excepted, "-0" not).
bool is_plain_int32(std::string_view field);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_TABLE_H_
