// Planning and writing one table block from CSV or TSV records. This file's
// external interface is import_request, table_plan, import_error,
// plan_table, write_table_block, describe_changes and is_plain_int32
// (import_table.h).
#include "import_table.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "decimal_scaling.h"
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
  forced_column force;
  bool any_value = false;
  bool all_integers = true;
};

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A value as messages show it: in quotes, cut after 40 bytes, its control
// bytes escaped.
std::string shown_value(std::string_view field) {
  std::string cut(field.substr(0, 40));
  if (field.size() > 40) cut += "...";
  return quoted_text(cut);
}

// Why a value cannot stand in the --number column `name`.
std::string not_a_number_reason(std::string_view field, const std::string& name) {
  std::string_view digits = field.substr(field.starts_with('-') ? 1 : 0);
  std::size_t dot = digits.find('.');
  const std::string shown = shown_value(field);
  if (is_digits(digits) && digits[0] != '0') return shown + " is outside the 32-bit range";
  if (dot != std::string_view::npos && is_digits(digits.substr(0, dot)) &&
      is_digits(digits.substr(dot + 1))) {
    const std::size_t places = std::min<std::size_t>(digits.size() - dot - 1, 9);
    return shown + " is a decimal, not an integer (--decimals=" + name + ":" +
           std::to_string(places) + " writes such values as integers)";
  }
  return shown + " is not a decimal integer (digits with an optional '-', no leading zero)";
}

// Why a value cannot stand in the column `name` of decimals with `digits`
// digits after the point, read as `reading` says.
std::string not_a_decimal_reason(std::string_view field, decimal_reading reading,
                                 const std::string& name, int digits) {
  const std::string shown = shown_value(field);
  const std::string option = "--decimals=" + name + ":" + std::to_string(digits);
  switch (reading) {
    case decimal_reading::too_many_digits:
      return shown + " has more than " + std::to_string(digits) +
             (digits == 1 ? " digit" : " digits") + " after the point (" + option + ")";
    case decimal_reading::out_of_range:
      return shown + " is outside the 32-bit range once scaled by " + option;
    case decimal_reading::not_decimal:
    case decimal_reading::scaled:
      break;
  }
  return shown + " is not a decimal number (digits with an optional '-' and '.')";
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
  plan.header_line = request.header ? first.line : 0;
  plan.pad = request.pad;
  std::vector<std::string> fields;
  for (std::size_t c = 0; c < first.fields.size(); ++c) {
    std::string_view field = request.header ? first.fields[c] : std::string_view();
    std::string name = column_name_for_field(field, c + 1);
    if (request.header && name != field) {
      const name_change_kind kind =
          holds_name_byte(field) ? name_change_kind::changed : name_change_kind::unnamed;
      name_change& change = plan.name_changes[static_cast<std::size_t>(kind)];
      if (change.total++ == 0) {
        change.field = field;
        change.name = name;
      }
    }
    plan.header.columns.push_back({std::move(name)});
    if (request.header) fields.emplace_back(field);
  }
  columns.assign(first.fields.size(), column_survey{});
  if (!request.choose_kinds) return true;
  std::vector<forced_column> kinds(columns.size());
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
  auto refuse = [&](std::size_t c, const std::string& reason) {
    error.line = record.line;
    error.message =
        "column " + std::to_string(c + 1) + " (" + header.columns[c].name + "): " + reason;
    return false;
  };
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // A padded record's missing fields are empty.
    std::string_view field = c < record.fields.size() ? record.fields[c] : std::string_view();
    column_survey& column = columns[c];
    if (field.empty()) {
      if (columns.size() == 1) tally(lone_empty, 1, record.line);
      continue;
    }
    column.any_value = true;
    const forced_kind force = column.force.kind;
    if (force == forced_kind::decimals) {
      std::int32_t value = 0;
      decimal_reading reading = scale_decimal(field, column.force.digits, value);
      if (reading == decimal_reading::scaled) continue;
      return refuse(
          c, not_a_decimal_reason(field, reading, header.columns[c].name, column.force.digits));
    }
    if (force != forced_kind::text && (column.all_integers || force == forced_kind::number)) {
      if (is_plain_int32(field)) continue;
      if (force == forced_kind::number)
        return refuse(c, not_a_number_reason(field, header.columns[c].name));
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
constexpr std::array<other_separator, 4> kOtherSeparators = {
    {{',', "comma", "commas", "--delimiter=','"},
     {';', "';'", "';'", "--delimiter=';'"},
     {'\t', "tab", "tabs", "--tsv"},
     {'|', "'|'", "'|'", "--delimiter='|'"}}};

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
// it so; else, where the first record begins with '#' and no comment
// character is given, it is likely a comment; else, for a shorter record,
// say how to pad it.
std::string field_count_message(const csv_record& record, const csv_format& format,
                                const std::array<std::uint64_t, kOtherSeparators.size()>& first,
                                bool first_hashed, std::uint64_t first_line, std::size_t width,
                                bool header) {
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
  if (first_hashed && format.comment == '\0')
    return message + " (it begins with '#': --comment='#' skips comment lines)";
  if (record.fields.size() < width) message += " (--pad fills a short record with empty fields)";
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

// Writes the row line of `record`, its fields written as `plan` says, the
// fields that a short record lacks as empty ones.
void write_row(const csv_record& record, const table_plan& plan, bool as_is, output_buffer& out) {
  const std::size_t width = plan.kinds.size();
  for (std::size_t c = 0; c < width; ++c) {
    std::string_view field = c < record.fields.size() ? record.fields[c] : std::string_view();
    if (c > 0) out.put(',');
    if (plan.kinds[c] == column_kind::text) {
      write_text(field, as_is, out);
    } else if (field.empty()) {
      if (width == 1) out.write("''");
    } else if (plan.digits[c] > 0) {
      std::int32_t value = 0;
      [[maybe_unused]] decimal_reading reading = scale_decimal(field, plan.digits[c], value);
      assert(reading == decimal_reading::scaled);
      out.write(std::to_string(value));
    } else {
      out.write(field);
    }
  }
  out.put('\n');
}

// A header field as reports show it: in double quotes, a double quote
// doubled as in CSV and a control byte escaped, cut after 40 bytes.
std::string shown_field(std::string_view field) {
  std::string shown = "\"";
  for (char c : escaped_controls(field.substr(0, 40))) {
    shown += c;
    if (c == '"') shown += '"';
  }
  if (field.size() > 40) shown += "...";
  return shown + "\"";
}

// The report of one name change, such as "1 column name changed to fit a
// header line, first \"Adj. Close*\" as Adj_Close". REQUIRES: change.total > 0.
std::string describe_name_change(name_change_kind kind, const name_change& change) {
  assert(change.total > 0);
  const bool one = change.total == 1;
  std::string what = one ? " column name" : " column names";
  what += kind == name_change_kind::changed ? " changed to fit a header line"
          : one ? " empty or of punctuation alone named after its position"
                : " empty or of punctuation alone named after their positions";
  return std::to_string(change.total) + what + ", first " + shown_field(change.field) + " as " +
         change.name;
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
  auto count = [&plan](change_kind kind, std::uint64_t line) {
    tally(plan.changes[static_cast<std::size_t>(kind)], 1, line);
  };
  bool any = false;
  while ((any = in.next(record)) && record.comment) count(change_kind::comment_line, record.line);
  if (!any) {
    if (!read_failed(in, error))
      error.message = plan.changes[static_cast<std::size_t>(change_kind::comment_line)].total > 0
                          ? "no record but comment lines, so no columns"
                          : "empty input: no record, so no columns";
    return false;
  }
  if (in.skipped_byte_order_mark()) count(change_kind::byte_order_mark, 1);
  const std::uint64_t first_line = record.line;
  const auto first_separators = count_separators(record);
  const bool first_hashed = record.fields[0].starts_with('#');
  if (!start_plan(record, request, plan, columns, error)) return false;
  // Surveys a data record; false with `error` set where it cannot be a row.
  auto take = [&](const csv_record& data) {
    if (data.comment) {
      count(change_kind::comment_line, data.line);
      return true;
    }
    if (data.blank && columns.size() > 1) {
      count(change_kind::empty_line, data.line);
      return true;
    }
    if (data.fields.size() < columns.size() && request.pad) {
      count(change_kind::padded_record, data.line);
    } else if (data.fields.size() != columns.size()) {
      error.line = data.line;
      error.message = field_count_message(data, in.format(), first_separators, first_hashed,
                                          first_line, columns.size(), request.header);
      return false;
    }
    if (!survey_record(data, in.plain_so_far(), columns, plan.header, plan, lone_empty, error))
      return false;
    ++plan.rows;
    return true;
  };
  if (!request.header && !take(record)) return false;
  while (in.next(record))
    if (!take(record)) return false;
  if (read_failed(in, error)) return false;
  for (const column_survey& column : columns) {
    const forced_kind force = column.force.kind;
    bool number = force == forced_kind::number || force == forced_kind::decimals ||
                  (force == forced_kind::none && column.any_value && column.all_integers);
    plan.kinds.push_back(number ? column_kind::number : column_kind::text);
    plan.digits.push_back(force == forced_kind::decimals ? column.force.digits : 0);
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
  bool header_left = plan.header_record;
  while (in.next(record)) {
    // The first record comes from a chunk proved the same: only now is the
    // block begun.
    if (!written.header) {
      write_table(plan.header, {}, out);
      written.header = true;
    }
    if (record.comment) continue;
    if (header_left) {
      header_left = false;
      continue;
    }
    if (record.blank && width > 1) continue;
    if (record.fields.size() > width || (record.fields.size() < width && !plan.pad)) return false;
    write_row(record, plan, as_is, out);
    ++written.rows;
  }
  return !in.changed() && in.read_error() == 0 && in.malformed_line() == 0 && written.header &&
         written.rows == plan.rows;
}

namespace {

// The report of one change, such as "1 apostrophe replaced by ’ (13 in all)".
// REQUIRES: tally.total > 0.
std::string describe_change(change_kind kind, const change_tally& tally) {
  assert(tally.total > 0);
  bool one = tally.first_count == 1;
  std::string what;
  switch (kind) {
    case change_kind::byte_order_mark:
      what = " byte-order mark skipped";
      break;
    case change_kind::comment_line:
      what = " comment line skipped";
      break;
    case change_kind::padded_record:
      what = " short record padded with empty fields";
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

}  // namespace

std::vector<change_report> describe_changes(const table_plan& plan) {
  std::vector<change_report> reports;
  auto add_change = [&](change_kind kind) {
    const change_tally& tally = plan.changes[static_cast<std::size_t>(kind)];
    if (tally.total > 0) reports.push_back({tally.first_line, describe_change(kind, tally)});
  };
  // The changes before the first record, then those of its names, then the
  // others.
  add_change(change_kind::byte_order_mark);
  add_change(change_kind::comment_line);
  for (std::size_t k = 0; k < kNameChangeKinds; ++k)
    if (plan.name_changes[k].total > 0)
      reports.push_back({plan.header_line, describe_name_change(static_cast<name_change_kind>(k),
                                                                plan.name_changes[k])});
  for (std::size_t k = static_cast<std::size_t>(change_kind::padded_record); k < kChangeKinds; ++k)
    add_change(static_cast<change_kind>(k));
  return reports;
}

}  // namespace relcalc
