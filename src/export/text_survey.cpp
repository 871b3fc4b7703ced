// Reading a relcalc text once to learn and check its tables. This file's
// external interface is survey_text (text_survey.h).
#include "text_survey.h"

#include <algorithm>
#include <utility>

#include "block_scanner.h"
#include "exported_row.h"
#include "quoted_text.h"
#include "table_text.h"
#include "utf8.h"

namespace relcalc {

namespace {

// A line as a message shows it: its first 40 bytes.
std::string shortened(std::string_view line) {
  return line.size() <= 40 ? std::string(line) : std::string(line.substr(0, 40)) + "...";
}

void set_fault(block_info& block, std::uint64_t line, std::string fault) {
  if (block.fault_line != 0) return;
  block.fault_line = line;
  block.fault = std::move(fault);
}

// Marks a table of one column whose block ends at the empty line `line`,
// which may have been an empty row of it.
void set_cut_fault(block_info& block, std::uint64_t line) {
  set_fault(block, line,
            "table " + quoted_text(block.name) +
                " has one column and ends at this empty line, which may be an empty row of it "
                "that its text cannot show");
}

// What of `text` the format cannot hold, as "a tab, which TSV cannot hold",
// or "".
std::string unfit(std::string_view text, export_format format) {
  switch (format) {
    case export_format::tsv:
      for (char c : text) {
        if (c == '\t') return "a tab, which TSV cannot hold";
        if (c == '\r' || c == '\n') return "a line break, which TSV cannot hold";
      }
      return "";
    case export_format::json:
    case export_format::jsonl:
      if (std::size_t valid = valid_utf8_prefix(text); valid != text.size())
        return "malformed UTF-8 at byte " + std::to_string(valid + 1) + ", which JSON cannot hold";
      return "";
    case export_format::csv:
      return "";
  }
  return "";
}

constexpr const char* kRepeatedKey =
    "a repeated column name, which JSON lines cannot hold as a key (--json can)";
constexpr const char* kTableKey =
    "the key \"table\" names the table, which JSON lines cannot hold as a key (--json can)";

// "WHERE, column 2 (Name): WHY", for a fault of one column.
std::string column_fault(const std::string& where, const block_info& block, std::size_t c,
                         const std::string& why) {
  std::string fault = where;
  fault.append(", column ").append(std::to_string(c + 1)).append(" (").append(block.columns[c]);
  return fault.append("): ").append(why);
}

// The header's faults: no columns, names the format cannot hold, and for
// JSON lines names that cannot be keys of one object beside "table".
void check_header(block_info& block, const export_style& style) {
  const std::string table = "table " + quoted_text(block.name);
  if (block.columns.empty()) {
    set_fault(block, block.line,
              table + " has no columns: each of its rows is an empty line, which ends the block");
    return;
  }
  // Only JSON writes the table's name.
  const bool json = style.format == export_format::json || style.format == export_format::jsonl;
  if (std::string why = json ? unfit(block.name, style.format) : ""; !why.empty())
    set_fault(block, block.line, "the name of " + table + ": " + why);
  for (std::size_t c = 0; c < block.columns.size(); ++c) {
    const std::string& name = block.columns[c];
    if (std::string why = unfit(name, style.format); !why.empty())
      set_fault(block, block.line, column_fault(table, block, c, why));
    if (style.format != export_format::jsonl) continue;
    bool repeated = std::find(block.columns.begin(), block.columns.begin() + static_cast<long>(c),
                              name) != block.columns.begin() + static_cast<long>(c);
    if (name == "table" || repeated)
      set_fault(block, block.line,
                column_fault(table, block, c, repeated ? kRepeatedKey : kTableKey));
  }
}

void check_row(block_info& block, std::string_view line, std::uint64_t line_number,
               const export_style& style) {
  // Built only for a fault: this runs for every row.
  auto where = [&block] {
    return "table " + quoted_text(block.name) + ", row " + std::to_string(block.rows);
  };
  std::string why;
  std::size_t column = 0;
  auto check = [&](const exported_value& value, std::size_t c) {
    if (style.format == export_format::csv || !why.empty()) return;
    why = unfit(value.text, style.format);
    column = c;
  };
  const std::size_t width = block.columns.size();
  row_reading reading = visit_exported_row(line, width, check);
  if (reading.fault != row_fault::none)
    set_fault(block, line_number, where() + ": " + describe_row_fault(reading, width));
  else if (!why.empty())
    set_fault(block, line_number, column_fault(where(), block, column, why));
}

}  // namespace

text_survey survey_text(line_reader& in, const export_style& style,
                        const table_selection& selection) {
  text_survey survey;
  block_scanner scanner(in);
  survey.heads = scanner.head_names();
  // The empty line that ended the previous block, when that block is a
  // checked table of one column: it may have been an empty row of it.
  std::uint64_t cut_line = 0;
  auto derived = [&survey](const block_info& block) {
    return may_select({}, survey.heads, block.name);
  };
  while (scanner.next_block()) {
    block_info block;
    header_text parts = split_header(scanner.header());
    block.name = std::string(parts.name);
    block.line = scanner.header_line();
    const bool check = may_select(selection, survey.heads, block.name);
    const bool is_header = parts.has_open && parts.has_close;
    // Of a block that cannot be chosen only the name is kept: a text may
    // hold millions of blocks.
    block.candidate = check;
    if (check) {
      for (std::string_view column : parts.columns) block.columns.emplace_back(column);
      block.header = scanner.header();
    }
    // relcalc writes one empty line before each derived table: a second one,
    // or a row that reads as no header line, after a table of one column
    // means an empty row of it ended its block.
    if (cut_line != 0 &&
        (!is_header || (scanner.empty_lines_skipped() > 0 && derived(survey.blocks.back()))))
      set_cut_fault(survey.blocks.back(), cut_line);
    if (check && !is_header)
      set_fault(block, block.line,
                quoted_text(shortened(block.header)) + " is no header line NAME(COLUMN,...)");
    if (check) check_header(block, style);
    for (std::string_view line; scanner.next_row(line);) {
      ++block.rows;
      if (check && block.fault_line == 0) check_row(block, line, scanner.line_number(), style);
    }
    cut_line = check && block.columns.size() == 1 && scanner.ended_by_empty_line()
                   ? scanner.line_number()
                   : 0;
    survey.blocks.push_back(std::move(block));
  }
  // relcalc writes the derived tables last, and no empty line after them.
  if (cut_line != 0 && derived(survey.blocks.back())) set_cut_fault(survey.blocks.back(), cut_line);
  return survey;
}

}  // namespace relcalc
