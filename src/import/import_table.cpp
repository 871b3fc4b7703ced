// Planning and writing one table block from CSV or TSV records. This file's
// external interface is import_request, table_plan, import_error,
// plan_table, write_table_block and describe_change (import_table.h).
#include "import_table.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "import_names.h"
#include "quoted_text.h"
#include "table_text.h"
#include "utf8.h"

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
  if (is_digits(digits) && digits[0] != '0')
    return quoted_text(shown) + " is outside the 32-bit range";
  if (dot != std::string_view::npos && is_digits(digits.substr(0, dot)) &&
      is_digits(digits.substr(dot + 1)))
    return quoted_text(shown) + " is a decimal, not an integer";
  return quoted_text(shown) +
         " is not a decimal integer (digits with an optional '-', no leading zero)";
}

// What one text value holds that the table text form changes or that is
// reported as it stands.
struct field_survey {
  std::uint64_t apostrophes = 0;
  std::uint64_t line_breaks = 0;  // a carriage return and line feed counting as one
  std::uint64_t not_utf8 = 0;     // bytes that are no part of a well-formed UTF-8 sequence
  std::uint64_t nul_bytes = 0;
};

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

// Surveys a text value; `plain` says that the input holds no byte beyond
// ASCII and no NUL, so that only apostrophes and line breaks need be counted.
field_survey survey_field(std::string_view s, bool plain) {
  field_survey f;
  f.apostrophes = static_cast<std::uint64_t>(std::count(s.begin(), s.end(), '\''));
  f.line_breaks = count_line_breaks(s);
  if (plain) return f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) {
      ++f.nul_bytes;
    } else if (c >= 0x80) {
      std::size_t n = utf8_sequence_length(s, i);
      if (n == 0) ++f.not_utf8;
      if (n > 1) i += n - 1;
    }
  }
  return f;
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

// Surveys one data record, which holds no byte beyond ASCII and no NUL if
// `plain`; false with `error` set at a value that a --number
// column cannot hold. An empty value in a one-column table goes to
// `lone_empty`, which counts as a change only if the column is numbers.
bool survey_record(const csv_record& record, bool plain, std::vector<column_survey>& columns,
                   const table& header, table_plan& plan, change_tally& lone_empty,
                   import_error& error) {
  field_survey found;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string_view field = record.fields[c];
    column_survey& column = columns[c];
    if (field.empty()) {
      if (columns.size() == 1) tally(lone_empty, 1, record.line);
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
    field_survey f = survey_field(field, plain);
    found.apostrophes += f.apostrophes;
    found.line_breaks += f.line_breaks;
    found.not_utf8 += f.not_utf8;
    found.nul_bytes += f.nul_bytes;
  }
  auto count = [&](change_kind kind, std::uint64_t n) {
    tally(plan.changes[static_cast<std::size_t>(kind)], n, record.line);
  };
  count(change_kind::apostrophe, found.apostrophes);
  count(change_kind::line_break, found.line_breaks);
  count(change_kind::not_utf8, found.not_utf8);
  count(change_kind::nul_byte, found.nul_bytes);
  return true;
}

// A character that separates the fields of many files, and the option that
// reads them so.
struct other_separator {
  char c;
  const char* one;   // its name, as in "1 tab"
  const char* many;  // as in "3 tabs"
  const char* option;
};
constexpr std::array<other_separator, 2> kOtherSeparators = {
    {{';', "';'", "';'", "--delimiter=';'"}, {'\t', "tab", "tabs", "--tsv"}}};

// How often each of kOtherSeparators stands in the fields of `record`.
std::array<std::uint64_t, kOtherSeparators.size()> count_separators(const csv_record& record) {
  std::array<std::uint64_t, kOtherSeparators.size()> counts{};
  for (std::string_view field : record.fields)
    for (std::size_t k = 0; k < counts.size(); ++k)
      counts[k] +=
          static_cast<std::uint64_t>(std::count(field.begin(), field.end(), kOtherSeparators[k].c));
  return counts;
}

// The message of a record whose field count differs from the first's. Where
// both hold the same number of one of kOtherSeparators, and it is not the
// delimiter read with, the file is likely separated by it: say how to read
// it so.
std::string field_count_message(const csv_record& record, const csv_format& format,
                                const std::array<std::uint64_t, kOtherSeparators.size()>& first,
                                std::uint64_t first_line, std::size_t width, bool header) {
  std::string message = "a record of " + std::to_string(record.fields.size()) +
                        (record.fields.size() == 1 ? " field" : " fields") + ", where the " +
                        (header ? "header" : "first record") + " (line " +
                        std::to_string(first_line) + ") has " + std::to_string(width);
  const auto counts = count_separators(record);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const other_separator& other = kOtherSeparators[k];
    if (counts[k] == 0 || counts[k] != first[k] || other.c == format.delimiter) continue;
    return message + " (both hold " + std::to_string(counts[k]) + " " +
           (counts[k] == 1 ? other.one : other.many) + ": for fields separated by " + other.many +
           ", give " + other.option + ")";
  }
  return message;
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

// Writes the row line of `record`, its fields written as `kinds` says.
void write_row(const csv_record& record, const std::vector<column_kind>& kinds, bool as_is,
               output_buffer& out) {
  const std::size_t width = kinds.size();
  for (std::size_t c = 0; c < width; ++c) {
    std::string_view field = record.fields[c];
    if (c > 0) out.put(',');
    if (kinds[c] == column_kind::text)
      write_text(field, as_is, out);
    else if (field.empty() && width == 1)
      out.write("''");
    else
      out.write(field);
  }
  out.put('\n');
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
  change_tally lone_empty;
  csv_record record;
  if (!in.next(record)) {
    if (!read_failed(in, error)) error.message = "empty input: no record, so no columns";
    return false;
  }
  if (in.skipped_byte_order_mark())
    tally(plan.changes[static_cast<std::size_t>(change_kind::byte_order_mark)], 1, 1);
  const std::uint64_t first_line = record.line;
  const auto first_separators = count_separators(record);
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
        error.message = field_count_message(record, in.format(), first_separators, first_line,
                                            columns.size(), request.header);
        return false;
      }
      if (!survey_record(record, in.plain_so_far(), columns, plan.header, plan, lone_empty, error))
        return false;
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
    plan.changes[static_cast<std::size_t>(change_kind::lone_empty_number)] = lone_empty;
  plan.chunks = in.chunks();
  return true;
}

bool write_table_block(csv_reader& in, const table_plan& plan, output_buffer& out,
                       block_written& written) {
  assert(plan.kinds.size() == plan.header.columns.size());
  in.verify_against(plan.chunks);
  written = block_written{};
  const std::size_t width = plan.kinds.size();
  const bool as_is = plan.changes[static_cast<std::size_t>(change_kind::apostrophe)].total == 0 &&
                     plan.changes[static_cast<std::size_t>(change_kind::line_break)].total == 0;
  csv_record record;
  while (in.next(record)) {
    // The first record comes from a chunk proved the same: only now is the
    // block begun.
    if (!written.header) {
      write_table(plan.header, {}, out);
      written.header = true;
      if (plan.header_record) continue;
    }
    if (record.blank && width > 1) continue;
    if (record.fields.size() != width) return false;
    write_row(record, plan.kinds, as_is, out);
    ++written.rows;
  }
  return !in.changed() && in.read_error() == 0 && in.malformed_line() == 0 && written.header &&
         written.rows == plan.rows;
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
    case change_kind::lone_empty_number:
      what = one ? " empty number in a one-column table written as ''"
                 : " empty numbers in a one-column table written as ''";
      break;
    case change_kind::not_utf8:
      what = one ? " byte that is not UTF-8 written as it stands"
                 : " bytes that are not UTF-8 written as they stand";
      break;
    case change_kind::nul_byte:
      what = one ? " NUL byte written as it stands" : " NUL bytes written as they stand";
      break;
  }
  return std::to_string(tally.first_count) + what + " (" + std::to_string(tally.total) + " in all)";
}

}  // namespace relcalc
