// Planning and writing one table block from CSV or TSV records. This file's
// external interface is import_request, table_plan, import_error,
// plan_table, write_table_block and describe_change (import_table.h).
#include "import_table.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "import_names.h"
#include "table_text.h"

namespace relcalc {

namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // ’, U+2019

// One column during the first pass. Invariant: all_integers holds while every
// non-empty value seen is a plain 32-bit integer; any_value once one was seen.
struct column_survey {
  forced_kind force = forced_kind::none;
  bool any_value = false;
  bool all_integers = true;
};

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Why a value cannot stand in a --number column.
std::string not_a_number_reason(std::string_view field) {
  std::string_view digits = field.substr(field.starts_with('-') ? 1 : 0);
  std::size_t dot = digits.find('.');
  std::string shown(field.substr(0, 40));
  if (field.size() > 40) shown += "...";
  if (is_digits(digits) && digits[0] != '0') return "'" + shown + "' is outside the 32-bit range";
  if (dot != std::string_view::npos && is_digits(digits.substr(0, dot)) &&
      is_digits(digits.substr(dot + 1)))
    return "'" + shown + "' is a decimal, not an integer";
  return "'" + shown + "' is not a decimal integer (digits with an optional '-', no leading zero)";
}

// The number of line breaks in `s`, a carriage return and line feed counting
// as one.
std::uint64_t count_line_breaks(std::string_view s) {
  if (s.find('\n') == std::string_view::npos && s.find('\r') == std::string_view::npos) return 0;
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))) ++n;
  }
  return n;
}

std::uint64_t count_apostrophes(std::string_view s) {
  return static_cast<std::uint64_t>(std::count(s.begin(), s.end(), '\''));
}

void tally(change_tally& t, std::uint64_t count, std::uint64_t line) {
  if (count == 0) return;
  if (t.total == 0) {
    t.first_line = line;
    t.first_count = count;
  }
  t.total += count;
}

// The first record: the column names, and the columns whose kind the
// request forces.
bool start_plan(const csv_record& first, const import_request& request, table_plan& plan,
                std::vector<column_survey>& columns, import_error& error) {
  plan.header.name = request.name;
  plan.header_record = request.header;
  std::vector<std::string> fields;
  for (std::size_t c = 0; c < first.fields.size(); ++c) {
    std::string_view field = request.header ? first.fields[c] : std::string_view();
    plan.header.columns.push_back({column_name_for_field(field, c + 1)});
    if (request.header) fields.emplace_back(field);
  }
  columns.assign(first.fields.size(), column_survey{});
  if (!request.choose_kinds) return true;
  std::vector<forced_kind> kinds(columns.size(), forced_kind::none);
  error.message = request.choose_kinds(plan.header, fields, kinds);
  if (!error.message.empty()) {
    error.command_line = true;
    return false;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) columns[c].force = kinds[c];
  return true;
}

// Surveys one data record; false with `error` set at a value that a --number
// column cannot hold.
bool survey_record(const csv_record& record, std::vector<column_survey>& columns,
                   const table& header, table_plan& plan, change_tally& last_empty,
                   import_error& error) {
  std::uint64_t apostrophes = 0, breaks = 0;
  const std::size_t last = columns.size() - 1;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string_view field = record.fields[c];
    column_survey& column = columns[c];
    if (field.empty()) {
      if (c == last) tally(last_empty, 1, record.line);
      continue;
    }
    column.any_value = true;
    if (column.force != forced_kind::text &&
        (column.all_integers || column.force == forced_kind::number)) {
      if (is_plain_int32(field)) continue;
      if (column.force == forced_kind::number) {
        error.line = record.line;
        error.message = "column " + std::to_string(c + 1) + " (" + header.columns[c].name +
                        "): " + not_a_number_reason(field);
        return false;
      }
      column.all_integers = false;
    }
    apostrophes += count_apostrophes(field);
    breaks += count_line_breaks(field);
  }
  tally(plan.changes[static_cast<std::size_t>(change_kind::apostrophe)], apostrophes, record.line);
  tally(plan.changes[static_cast<std::size_t>(change_kind::line_break)], breaks, record.line);
  return true;
}

bool read_failed(const csv_reader& in, import_error& error) {
  if (in.read_error() != 0) {
    error.message = std::strerror(in.read_error());
    return true;
  }
  if (in.malformed_line() != 0) {
    error.line = in.malformed_line();
    error.message = in.malformed_reason();
    return true;
  }
  return false;
}

// Writes a text value quoted, with every "'" made ’ and every line break a
// space; `as_is` when the input holds neither, so nothing need be looked for.
void write_text(std::string_view field, bool as_is, output_buffer& out) {
  out.put('\'');
  if (as_is) {
    out.write(field);
    out.put('\'');
    return;
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\'' && c != '\r' && c != '\n') continue;
    out.write(field.substr(run, i - run));
    run = i + 1;
    if (c == '\'') {
      out.write(kRightQuote);
    } else if (c == '\n' || i + 1 == field.size() || field[i + 1] != '\n') {
      out.put(' ');
    }
  }
  out.write(field.substr(run));
  out.put('\'');
}

}  // namespace

bool is_plain_int32(std::string_view field) {
  bool negative = field.starts_with('-');
  std::string_view digits = field.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 10 || !is_digits(digits)) return false;
  if (digits[0] == '0') return digits.size() == 1 && !negative;
  if (digits.size() < 10) return true;
  return digits <= (negative ? "2147483648" : "2147483647");
}

bool plan_table(csv_reader& in, const import_request& request, table_plan& plan,
                import_error& error) {
  plan = table_plan{};
  std::vector<column_survey> columns;
  change_tally last_empty;
  csv_record record;
  if (!in.next(record)) {
    if (!read_failed(in, error)) error.message = "empty input: no record, so no columns";
    return false;
  }
  if (in.skipped_byte_order_mark())
    tally(plan.changes[static_cast<std::size_t>(change_kind::byte_order_mark)], 1, 1);
  const std::uint64_t first_line = record.line;
  if (!start_plan(record, request, plan, columns, error)) return false;
  bool data = !request.header;
  do {
    if (data) {
      if (record.blank && columns.size() > 1) {
        tally(plan.changes[static_cast<std::size_t>(change_kind::empty_line)], 1, record.line);
        continue;
      }
      if (record.fields.size() != columns.size()) {
        error.line = record.line;
        error.message = "a record of " + std::to_string(record.fields.size()) +
                        (record.fields.size() == 1 ? " field" : " fields") + ", where the " +
                        (request.header ? "header" : "first record") + " (line " +
                        std::to_string(first_line) + ") has " + std::to_string(columns.size());
        return false;
      }
      if (!survey_record(record, columns, plan.header, plan, last_empty, error)) return false;
      ++plan.rows;
    }
    data = true;
  } while (in.next(record));
  if (read_failed(in, error)) return false;
  for (const column_survey& column : columns) {
    bool number = column.force == forced_kind::number ||
                  (column.force == forced_kind::none && column.any_value && column.all_integers);
    plan.kinds.push_back(number ? column_kind::number : column_kind::text);
  }
  if (plan.kinds.back() == column_kind::number)
    plan.changes[static_cast<std::size_t>(change_kind::empty_last_number)] = last_empty;
  plan.bytes = in.bytes();
  return true;
}

bool write_table_block(csv_reader& in, const table_plan& plan, output_buffer& out) {
  assert(plan.kinds.size() == plan.header.columns.size());
  write_table(plan.header, {}, out);
  const std::size_t width = plan.kinds.size();
  const bool as_is = plan.changes[static_cast<std::size_t>(change_kind::apostrophe)].total == 0 &&
                     plan.changes[static_cast<std::size_t>(change_kind::line_break)].total == 0;
  csv_record record;
  std::uint64_t rows = 0;
  bool first = true;
  while (in.next(record)) {
    bool header_line = first && plan.header_record;
    first = false;
    if (header_line || (record.blank && width > 1)) continue;
    if (record.fields.size() != width) return false;
    for (std::size_t c = 0; c < width; ++c) {
      std::string_view field = record.fields[c];
      if (c > 0) out.put(',');
      if (plan.kinds[c] == column_kind::text)
        write_text(field, as_is, out);
      else if (field.empty() && c + 1 == width)
        out.write("''");
      else
        out.write(field);
    }
    out.put('\n');
    ++rows;
  }
  return in.read_error() == 0 && in.malformed_line() == 0 && rows == plan.rows &&
         in.bytes() == plan.bytes;
}

std::string describe_change(change_kind kind, const change_tally& tally) {
  assert(tally.total > 0);
  bool one = tally.first_count == 1;
  std::string what;
  switch (kind) {
    case change_kind::byte_order_mark:
      what = " byte-order mark skipped";
      break;
    case change_kind::apostrophe:
      what = std::string(one ? " apostrophe" : " apostrophes") + " replaced by " +
             std::string(kRightQuote);
      break;
    case change_kind::line_break:
      what = one ? " line break replaced by a space" : " line breaks replaced by spaces";
      break;
    case change_kind::empty_line:
      what = one ? " empty line skipped" : " empty lines skipped";
      break;
    case change_kind::empty_last_number:
      what = one ? " empty number in the last column written as ''"
                 : " empty numbers in the last column written as ''";
      break;
  }
  return std::to_string(tally.first_count) + what + " (" + std::to_string(tally.total) + " in all)";
}

}  // namespace relcalc
