// Writing a run's costs as an aligned table and as JSON. This file's
// external interface is stats_table and stats_json (stats_report.h).
#include "stats_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "json_text.h"
#include "output_buffer.h"
#include "utf8.h"

namespace relcalc {

namespace {

// Seconds as the table shows them, to the millisecond.
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Bytes as the table shows them, in megabytes.
std::string megabytes_text(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// How a table was ordered, in words for the table.
std::string method_text(const ordering_stats& s) {
  switch (s.method) {
    case ordering_method::kept:
      return "kept (under two rows)";
    case ordering_method::in_order:
      return "already in order";
    case ordering_method::chain_sort:
      return "sorted as a chain";
    case ordering_method::simulated:
      return "exchanges simulated";
    case ordering_method::chain_after_passes:
      break;
  }
  return "a chain after " + std::to_string(s.passes) + (s.passes == 1 ? " pass" : " passes");
}

// How a table was ordered, as its JSON name.
const char* method_name(ordering_method method) {
  switch (method) {
    case ordering_method::kept:
      return "kept";
    case ordering_method::in_order:
      return "in_order";
    case ordering_method::chain_sort:
      return "chain";
    case ordering_method::simulated:
      return "simulated";
    case ordering_method::chain_after_passes:
      break;
  }
  return "chain_after_passes";
}

// Rows of cells written with every column as wide as its widest cell, two
// spaces between columns, numbers (cells that `right` marks) to the right.
class aligned_table {
 public:
  // A table whose column c is aligned to the right where right[c] is true.
  explicit aligned_table(std::vector<bool> right) : right_(std::move(right)) {}

  // Adds a row of cells, one per column.
  void add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

  // Appends the rows, aligned, one line each.

  void write(std::string& out) const {
    std::vector<std::size_t> width(right_.size(), 0);
    for (const auto& row : rows_)
      for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::size_t pad = width[c] - row[c].size();
        if (c > 0) line += "  ";
        if (right_[c]) line.append(pad, ' ');
        line += row[c];
        if (!right_[c] && c + 1 < row.size()) line.append(pad, ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line;
      out += '\n';
    }
  }

 private:
  std::vector<bool> right_;
  std::vector<std::vector<std::string>> rows_;
};

// The rows each atom's table held, joined by " x ", or "-" for no atom.
std::string atom_rows_text(const std::vector<std::size_t>& rows) {
  if (rows.empty()) return "-";
  std::string text;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    if (a > 0) text += " x ";
    text += std::to_string(rows[a]);
  }
  return text;
}

// `text` with each byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, so that the JSON is valid whatever the input's bytes.
std::string well_formed(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      if (static_cast<unsigned char>(text[i]) < 0x80)
        out += text[i];
      else
        out.append(kReplacement);
      ++i;
    }
  }
  return out;
}

// `text` as a JSON string, quotes included, escaped as write_json_string
// escapes it, its bytes made well-formed UTF-8 first.
std::string json_string(std::string_view text) {
  std::string out;
  output_buffer buffer(&out);
  write_json_string(buffer, well_formed(text));
  buffer.flush();
  return out;
}

// Seconds as the JSON holds them, to the microsecond.
std::string json_seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

// Appends rule line k's costs as a JSON object.
void append_rule_json(const run_stats& stats, std::size_t k, std::string& out) {
  const rule_stats& r = stats.rules[k];
  out += "{\"line\":";
  out += std::to_string(k + 1);
  out += ",\"head\":";
  out += json_string(r.head_text);
  out += ",\"table\":";
  out += json_string(stats.table_names[r.head]);
  out += ",\"atom_rows\":[";
  for (std::size_t a = 0; a < r.atom_rows.size(); ++a) {
    if (a > 0) out += ',';
    out += std::to_string(r.atom_rows[a]);
  }
  out += "],\"combinations\":";
  out += std::to_string(r.combinations);
  out += ",\"appended\":";
  out += std::to_string(r.rows);
  out += ",\"seconds\":";
  out += json_seconds(stats.rule_seconds[k]);
  out += '}';
}

// Appends a derived table's costs as a JSON object.
void append_table_json(const run_stats& stats, const table_stats& t, std::string& out) {
  out += "{\"name\":";
  out += json_string(stats.table_names[t.table]);
  out += ",\"rows\":";
  out += std::to_string(t.rows);
  out += ",\"columns\":";
  out += std::to_string(t.columns);
  out += ",\"ordering\":\"";
  out += method_name(t.ordering.method);
  out += "\",\"passes\":";
  out += std::to_string(t.ordering.passes);
  out += ",\"exchanges\":";
  out += std::to_string(t.ordering.exchanges);
  out += ",\"threads\":";
  out += std::to_string(t.ordering.threads);
  out += ",\"seconds\":";
  out += json_seconds(t.ordering_seconds);
  out += ",\"writing_seconds\":";
  out += json_seconds(t.writing_seconds);
  out += '}';
}

}  // namespace

std::string stats_table(const run_stats& stats, std::string_view input_name,
                        std::uint64_t peak_bytes) {
  std::string out;
  aligned_table rules({false, false, true, true, true, true});
  rules.add({"rule", "head", "atoms' rows", "combinations", "appended", "seconds"});
  for (std::size_t k = 0; k < stats.rules.size(); ++k) {
    const rule_stats& r = stats.rules[k];
    if (!r.is_rule) continue;
    rules.add({std::string(input_name) + ":" + std::to_string(k + 1), r.head_text,
               atom_rows_text(r.atom_rows), std::to_string(r.combinations), std::to_string(r.rows),
               seconds_text(stats.rule_seconds[k])});
  }
  rules.write(out);
  out += '\n';
  aligned_table tables({false, true, true, false, true, true, true, true});
  tables.add({"table", "rows", "columns", "ordering", "passes", "exchanges", "threads", "seconds"});
  for (const table_stats& t : stats.tables)
    tables.add({stats.table_names[t.table], std::to_string(t.rows), std::to_string(t.columns),
                method_text(t.ordering), std::to_string(t.ordering.passes),
                std::to_string(t.ordering.exchanges), std::to_string(t.ordering.threads),
                seconds_text(t.ordering_seconds)});
  tables.write(out);
  out += "\nreading " + seconds_text(stats.reading_seconds) + " s, rules " +
         seconds_text(stats.rules_seconds) + " s, ordering " +
         seconds_text(stats.ordering_seconds) + " s, writing " +
         seconds_text(stats.writing_seconds) + " s; peak memory " + megabytes_text(peak_bytes) +
         "\n";
  return out;
}

std::string stats_json(const run_stats& stats, std::string_view input_name,
                       std::uint64_t peak_bytes) {
  std::string out = "{\"input\":";
  out += json_string(input_name);
  out += ",\"rules\":[";
  const char* separator = "";
  for (std::size_t k = 0; k < stats.rules.size(); ++k) {
    const rule_stats& r = stats.rules[k];
    if (!r.is_rule) continue;
    out += separator;
    separator = ",";
    append_rule_json(stats, k, out);
  }
  out += "],\"tables\":[";
  separator = "";
  for (const table_stats& t : stats.tables) {
    out += separator;
    separator = ",";
    append_table_json(stats, t, out);
  }
  out += "],\"seconds\":{\"reading\":";
  out += json_seconds(stats.reading_seconds);
  out += ",\"rules\":";
  out += json_seconds(stats.rules_seconds);
  out += ",\"ordering\":";
  out += json_seconds(stats.ordering_seconds);
  out += ",\"writing\":";
  out += json_seconds(stats.writing_seconds);
  out += "},\"peak_memory_bytes\":";
  out += std::to_string(peak_bytes);
  out += "}\n";
  return out;
}

}  // namespace relcalc
