// Reading the rule section and the table blocks, with the echo of both.
// This file's external interface is read_rules, read_tables and split_row
// (input.h).
#include "input.h"

#include "table_text.h"

namespace relcalc {

namespace {

void write_line(output_buffer& out, std::string_view line) {
  out.write(line);
  out.put('\n');
}

// Reads the rows of one block up to its empty line or the end of the input,
// echoing each row line.
void read_rows(line_reader& in, output_buffer& out, bool keep, table& t) {
  std::string_view line;
  while (in.next(line) && !line.empty()) {
    if (keep) split_row(line, t.rows);
    write_line(out, line);
  }
}

}  // namespace

rule_list read_rules(line_reader& in, output_buffer& out) {
  rule_list rules;
  std::string_view line;
  while (in.next(line) && line.size() >= 2) rules.emplace_back(line);
  for (const std::string& rule : rules) write_line(out, rule);
  return rules;
}

void read_tables(line_reader& in, output_buffer& out,
                 const std::function<bool(std::string_view)>& keep_rows, table_store& store,
                 name_index& index, std::vector<std::size_t>* header_lines) {
  std::string_view line;
  while (in.next(line)) {
    out.put('\n');
    write_line(out, line);
    bool more = true;
    while (line.empty() && (more = in.next(line))) write_line(out, line);
    if (!more) break;
    table t = get_table_header(line);
    if (header_lines != nullptr) header_lines->push_back(in.lines_read());
    read_rows(in, out, keep_rows(t.name), t);
    index[t.name] = store.size();
    store.push_back(std::move(t));
  }
}

void split_row(std::string_view line, row_store& rows) {
  for_each_row_value(line, [&rows](std::string_view value) { rows.add_value(value); });
  rows.end_row();
}

}  // namespace relcalc
