// Converting the records of a CSV or TSV input into one table block, in two
// passes over the input: the first gives every column its kind and counts
// what the table text form cannot hold, the second writes the block. This
// file's external interface is import_request, table_plan, import_error,
// plan_table, write_table_block, describe_changes and is_plain_int32.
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

// How the command line forces the kind of a column: not at all, as text, as
// numbers, or as decimals scaled to integers.
enum class forced_kind { none, text, number, decimals };

// The kind the command line forces on one column.
struct forced_column {
  forced_kind kind = forced_kind::none;
  int digits = 0;  // for forced_kind::decimals, the digits after the point kept, 1 to 9
};

// Chooses the forced kind of each column once the first record is read:
// given the table's columns as the header line names them and the first
// record's fields as the input has them (none without a header record), sets
// `kinds` (one per column, each forced_kind::none on entry) and returns "",
// or returns what is wrong with the command line.
using kind_chooser =
    std::function<std::string(const table& header, const std::vector<std::string>& fields,
                              std::vector<forced_column>& kinds)>;

// What the command line asks of the conversion.
struct import_request {
  std::string name;           // the table's name
  bool header = true;         // the first record names the columns
  bool pad = false;           // a record with fewer fields gets empty ones
  kind_chooser choose_kinds;  // empty: no column's kind is forced
};

// How a column's values are written: text quoted, numbers bare.
enum class column_kind { text, number };

// A change that the table text form forces on the data.
enum class change_kind {
  byte_order_mark,    // a UTF-8 byte-order mark before the first record, skipped
  comment_line,       // a line that begins with the comment character, skipped
  padded_record,      // a record with fewer fields than the first, padded (--pad)
  apostrophe,         // a "'" inside text, which would end the quoted value
  line_break,         // a line break inside a field, which would end the row
  empty_line,         // an empty line among records of several fields
  lone_empty_number,  // an empty number in a one-column table, where an empty row would end it
  not_utf8,           // a byte that is no part of UTF-8 text, written as it stands
  nul_byte,           // a NUL byte, written as it stands
};
inline constexpr std::size_t kChangeKinds = 9;

// How often one change happened. Invariant: first_line is 0 exactly when
// total is 0.
struct change_tally {
  std::uint64_t total = 0;
  std::uint64_t first_line = 0;   // the line of the first record it happened in
  std::uint64_t first_count = 0;  // how often it happened in that record
};

// A change that making names of the header record's fields makes.
enum class name_change_kind {
  changed,  // bytes a name cannot hold left out, words joined by '_'
  unnamed,  // nothing left, so the column is named after its position
};
inline constexpr std::size_t kNameChangeKinds = 2;

// How often one name change happened, and the first time.
struct name_change {
  std::size_t total = 0;
  std::string field;  // the first field changed, as the input has it
  std::string name;   // the name it became
};

// What the first pass found. Invariant: `kinds` and `digits` have one entry
// per column of `header`; a column with digits > 0 is a number column.
struct table_plan {
  table header;  // the table's name and columns, without rows
  std::vector<column_kind> kinds;
  std::vector<int> digits;  // the digits after the point a column is scaled by, or 0
  std::array<change_tally, kChangeKinds> changes;
  std::array<name_change, kNameChangeKinds> name_changes;
  bool header_record = false;       // the first record names the columns and is no row
  std::uint64_t header_line = 0;    // the line of that record, or 0
  bool pad = false;                 // short records are padded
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
// from the first record's (unless it is short and the request pads it), a
// value in a column forced to numbers that is not a 32-bit decimal integer,
// a value in a column of decimals that is not a decimal number with at most
// its digits after the point within the 32-bit range once scaled, columns
// that choose_kinds refuses, a read error or an input without a record.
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

// One line of the report of the changes.
struct change_report {
  std::uint64_t line = 0;  // the input line it concerns
  std::string text;        // such as "1 apostrophe replaced by ’ (13 in all)"
};

// The report of every change that `plan` counted, one line per kind.
std::vector<change_report> describe_changes(const table_plan& plan);

// True when `field` is a 32-bit decimal integer written plainly: an optional
// '-' and digits without a leading zero ("0" itself excepted, "-0" not).
bool is_plain_int32(std::string_view field);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_TABLE_H_
