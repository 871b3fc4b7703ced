// Reading the rule section and the table blocks, with the echo of both.
// This file's external interface is read_rules, read_tables and split_row
// (input.h).
#include "input.h"

#include "input_layout.h"
#include "table_text.h"

namespace relcalc {

namespace {

void write_line(output_buffer& out, std::string_view line) {
  out.write(line);
  out.put('\n');
}

}  // namespace

rule_list read_rules(line_reader& in, output_buffer& out) {
  rule_list rules;
  input_layout layout;
  std::string_view line;
  while (in.next(line) && layout.next(line) == line_role::rule) rules.emplace_back(line);
  for (const std::string& rule : rules) write_line(out, rule);
  return rules;
}

// The echo: every line as read, except the line that ends the rule section
// or a block, which is written as an empty line only when another line
// follows it.
void read_tables(line_reader& in, output_buffer& out,
                 const std::function<bool(std::string_view)>& keep_rows, table_store& store,
                 name_index& index, std::vector<std::size_t>* header_lines) {
  input_layout layout(input_layout::part::between);
  std::string_view line;
  bool ended = true;  // the last line ended the rule section or a block
  while (in.next(line)) {
    if (ended) out.put('\n');
    ended = false;
    write_line(out, line);
    if (layout.next(line) != line_role::header) continue;
    table t = get_table_header(line);
    if (header_lines != nullptr) header_lines->push_back(in.lines_read());
    const bool keep = keep_rows(t.name);
    while (in.next(line) && layout.next(line) == line_role::row) {
      if (keep) split_row(line, t.rows);
      write_line(out, line);
    }
    index[t.name] = store.size();
    store.push_back(std::move(t));
    ended = true;
  }
}

void split_row(std::string_view line, row_store& rows) {
  for_each_row_value(line, [&rows](std::string_view value) { rows.add_value(value); });
  rows.end_row();
}

}  // namespace relcalc
