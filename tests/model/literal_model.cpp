// The model follows the program's three phases literally: read and echo the
// input, evaluate every rule once in file order, then order and write the
// derived tables. Every helper is a direct transcription of one step.
#include "literal_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace literal_model {
namespace {

constexpr std::size_t npos = std::string::npos;

// One column descriptor: just the column's name (or an atom's term).
struct rec_desc {
  std::string name;
};

// One relation: its name, its columns, its rows and whether it came from a header line.
struct table {
  std::string name;
  std::vector<rec_desc> columns;
  std::vector<row> rows;
  bool is_base = true;
};

// The input as a list of lines, read front to back.
struct line_reader {
  std::vector<std::string> lines;
  std::size_t next = 0;

  // Reads the next line into `line`; false at the end of the input.
  bool read(std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  }
};

// An atom of a rule body with the store index of its table (-1: unknown name).
struct atom {
  std::string text;
  int table_index = -1;
};

// A split comparison: a variable name, an operator and a constant.
struct condition {
  std::string left;
  char op = '=';
  std::string right;
};

// ---------------------------------------------------------------- bytes

// Byte-wise order on unsigned bytes; a proper prefix sorts first.
bool byte_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// A term is a variable when its first byte is an upper-case letter A to Z.
bool is_variable(const std::string& term) {
  return !term.empty() && term[0] >= 'A' && term[0] <= 'Z';
}

// True when the text begins with a single quote.
bool is_quoted(const std::string& text) { return !text.empty() && text[0] == '\''; }

// Value k of a row; a value the row does not have reads as empty.
std::string value_at(const row& values, std::size_t k) {
  return k < values.size() ? values[k] : std::string();
}

// The white space that a C-style number reading skips.
bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number as atoi does (space, sign, digits), saturating at the 32-bit limits.
std::int32_t read_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && is_c_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::int64_t cap = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(cap, magnitude * 10 + (text[i] - '0'));
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// ---------------------------------------------------------------- lines

// Cuts the input into lines: '\n' ends a line, a '\r' right before it belongs to the end.
std::vector<std::string> split_lines(std::string_view input) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(input.substr(start));
      break;
    }
    std::size_t length = end - start;
    if (length > 0 && input[end - 1] == '\r') --length;
    lines.emplace_back(input.substr(start, length));
    start = end + 1;
  }
  return lines;
}

// Writes a line and its line end.
void write_line(std::string& out, const std::string& line) {
  out += line;
  out += '\n';
}

// ---------------------------------------------------------------- tables

// Parses a header line: drop everything from the last ")", name up to "(", then the columns.
table get_table_header(std::string line) {
  const std::size_t close = line.rfind(')');
  if (close != npos) line.erase(close);  // without any ")" nothing is trimmed
  table result;
  result.is_base = true;
  const std::size_t open = line.find('(');
  result.name = line.substr(0, open);
  if (open == npos) return result;
  std::size_t i = open + 1;
  while (i < line.size()) {
    rec_desc column;
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != ',') column.name += line[i++];
    while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
    result.columns.push_back(column);
  }
  return result;
}

// Writes an empty line, the header "name(c1,c2,...)" and each row joined by ",".
void write_table(const table& t, std::string& out) {
  write_line(out, "");
  std::string header = t.name + "(";
  for (std::size_t c = 0; c < t.columns.size(); ++c) header += (c ? "," : "") + t.columns[c].name;
  write_line(out, header + ")");
  for (const row& values : t.rows) {
    std::string line;
    for (std::size_t v = 0; v < values.size(); ++v) line += (v ? "," : "") + values[v];
    write_line(out, line);
  }
}

// ---------------------------------------------------------------- input

// Splits a row line into values; a quoted value runs to its closing quote.
row split_row(const std::string& line) {
  row values;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t end;
    if (line[i] == '\'') {
      const std::size_t close = line.find('\'', i + 1);
      end = close == npos ? line.size() : close + 1;
    } else {
      end = std::min(line.find(',', i), line.size());
    }
    values.push_back(line.substr(i, end - i));
    i = end + 1;  // over the comma, or whatever single byte follows a closing quote
  }
  return values;
}

// Reads the rule section, echoes it, then reads, echoes and registers every table block.
void read_input(line_reader& in, std::string& out, std::vector<std::string>& rules,
                std::vector<table>& store, std::map<std::string, int>& index) {
  std::string line;
  bool have_line = in.read(line);
  while (have_line && line.size() >= 2) {
    rules.push_back(line);
    have_line = in.read(line);
  }
  for (const std::string& rule : rules) write_line(out, rule);
  while (in.read(line)) {
    write_line(out, "");  // stands for the line that ended the previous section
    write_line(out, line);
    while (line.empty()) {
      if (!in.read(line)) break;
      write_line(out, line);
    }
    if (line.empty()) continue;  // the input ended among empty lines
    table current = get_table_header(line);
    while (in.read(line) && !line.empty()) {
      current.rows.push_back(split_row(line));
      write_line(out, line);
    }
    index[current.name] = static_cast<int>(store.size());
    store.push_back(current);
  }
}

// ---------------------------------------------------------------- rules

// Splits a body at the commas that stand outside all parentheses.
std::vector<std::string> split_body(const std::string& body) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (i < body.size()) {
    std::string item;
    int depth = 0;
    for (; i < body.size() && !(body[i] == ',' && depth == 0); ++i) {
      if (body[i] == '(') ++depth;
      if (body[i] == ')') --depth;
      item += body[i];
    }
    ++i;  // over the separating comma
    items.push_back(item);
  }
  return items;
}

// Puts the items in descending byte order by exchanges.
void order_items(std::vector<std::string>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (byte_less(items[i], items[j])) std::swap(items[i], items[j]);
}

// Looks a name up in the index without adding it; -1 when it is not there.
int lookup(const std::map<std::string, int>& index, const std::string& name) {
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

// Returns the store index of the head's table, creating a derived table when the name is new.
int find_or_create_head(table head, std::vector<table>& store, std::map<std::string, int>& index) {
  const int known = lookup(index, head.name);
  if (known >= 0) return known;
  head.is_base = false;
  const int created = static_cast<int>(store.size());
  index[head.name] = created;
  store.push_back(head);
  return created;
}

// The current row of an atom: row (counter - 1) of its table.
const row& current_row(const std::vector<table>& store, const atom& a, std::size_t counter) {
  return store[static_cast<std::size_t>(a.table_index)].rows[counter - 1];
}

// Matches one atom against its current row: constants must be equal, head variables bind or agree.
void match_atom(const std::string& atom_text, const row& current,
                const std::vector<rec_desc>& columns, row& candidate, bool& accepted) {
  const std::vector<rec_desc> terms = get_table_header(atom_text).columns;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const std::string& term = terms[k].name;
    const std::string v = value_at(current, k);
    if (!is_variable(term)) {
      if (term != v) accepted = false;
      continue;
    }
    for (std::size_t l = 0; l < columns.size(); ++l) {
      if (columns[l].name != term) continue;
      if (candidate[l].empty())
        candidate[l] = v;
      else if (candidate[l] != v)
        accepted = false;
    }
  }
}

// Splits a condition at its operator ("<" over ">" over "="); none: not a condition.
std::optional<condition> split_condition(const std::string& item) {
  std::size_t position = npos;
  for (const char op : {'=', '>', '<'})
    if (item.find(op) != npos) position = item.find(op);
  if (position == npos) return std::nullopt;
  condition c{item.substr(0, position), item[position], item.substr(position + 1)};
  if (is_variable(c.right)) {
    std::swap(c.left, c.right);
    if (c.op != '=') c.op = c.op == '>' ? '<' : '>';
  }
  return c;
}

// Tests one value against a condition: "=" as exact text, ">"/"<" as text or number by the
// constant.
bool condition_holds(const condition& c, const std::string& v) {
  if (c.op == '=') return v == c.right;
  const bool as_text = is_quoted(c.right);
  if (c.op == '>') return as_text ? byte_less(c.right, v) : read_number(v) > read_number(c.right);
  return as_text ? byte_less(v, c.right) : read_number(v) < read_number(c.right);
}

// Applies one condition: tests the atoms' current values, then tests or assigns the head column.
void apply_condition(const std::string& item, const std::vector<table>& store,
                     const std::vector<atom>& atoms, const std::vector<std::size_t>& counters,
                     const std::vector<rec_desc>& columns, row& candidate, bool& accepted) {
  const std::optional<condition> c = split_condition(item);
  if (!c) return;  // an empty item, or one without an operator, does nothing
  for (std::size_t a = 0; a < atoms.size(); ++a) {
    const std::vector<rec_desc> terms = get_table_header(atoms[a].text).columns;
    const row& current = current_row(store, atoms[a], counters[a]);
    for (std::size_t m = 0; m < terms.size(); ++m)
      if (terms[m].name == c->left && !condition_holds(*c, value_at(current, m))) accepted = false;
  }
  for (std::size_t l = 0; l < columns.size(); ++l) {
    if (columns[l].name != c->left) continue;
    if (candidate[l].empty())
      candidate[l] = c->right;
    else if (!condition_holds(*c, candidate[l]))
      accepted = false;
  }
}

// Builds one candidate from the current rows (atoms first, then conditions) and appends it if
// accepted.
void evaluate_combination(std::vector<table>& store, int head, const std::vector<atom>& atoms,
                          const std::vector<std::string>& conditions,
                          const std::vector<std::size_t>& counters) {
  const std::vector<rec_desc> columns = store[static_cast<std::size_t>(head)].columns;
  row candidate(columns.size());
  bool accepted = true;
  for (std::size_t a = 0; a < atoms.size(); ++a)
    match_atom(atoms[a].text, current_row(store, atoms[a], counters[a]), columns, candidate,
               accepted);
  for (const std::string& item : conditions)
    apply_condition(item, store, atoms, counters, columns, candidate, accepted);
  if (accepted) store[static_cast<std::size_t>(head)].rows.push_back(candidate);
}

// Visits every combination of one row per atom like an odometer, first atom outermost.
void enumerate_combinations(std::vector<table>& store, int head, const std::vector<atom>& atoms,
                            const std::vector<std::string>& conditions) {
  const int n = static_cast<int>(atoms.size());
  std::vector<std::size_t> limits(atoms.size(), 0);  // row counts when the rule began
  for (std::size_t a = 0; a < atoms.size(); ++a)
    if (atoms[a].table_index >= 0)
      limits[a] = store[static_cast<std::size_t>(atoms[a].table_index)].rows.size();
  std::vector<std::size_t> counters(atoms.size(), 0);
  int d = 0;
  while (d >= 0) {
    if (d < n) {
      const auto p = static_cast<std::size_t>(d);
      if (counters[p] < limits[p]) {
        ++counters[p];
        ++d;
      } else {
        counters[p] = 0;
        --d;
      }
    } else {
      evaluate_combination(store, head, atoms, conditions, counters);
      --d;
    }
  }
}

// Evaluates one rule line: head, body items in order, atom tables, then the enumeration.
void evaluate_rule(const std::string& rule, std::vector<table>& store,
                   std::map<std::string, int>& index) {
  const std::size_t arrow = rule.find('<');
  if (arrow == npos) return;  // not a rule
  const std::string body = arrow + 2 < rule.size() ? rule.substr(arrow + 2) : std::string();
  const int head = find_or_create_head(get_table_header(rule.substr(0, arrow)), store, index);
  std::vector<std::string> items = split_body(body);
  order_items(items);
  std::vector<atom> atoms;
  std::vector<std::string> conditions;
  for (const std::string& item : items) {
    if (!item.empty() && item.back() == ')')
      atoms.push_back({item, lookup(index, get_table_header(item).name)});
    else
      conditions.push_back(item);
  }
  enumerate_combinations(store, head, atoms, conditions);
}

// ---------------------------------------------------------------- results

// Orders and writes every derived table, in store order.
void write_results(std::vector<table>& store, std::string& out) {
  for (table& t : store) {
    if (t.is_base) continue;
    order_rows(t.rows);
    write_table(t, out);
  }
}

}  // namespace

bool reccmp(const row& a, const row& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string bv = value_at(b, i);
    if (is_quoted(a[i])) {
      if (byte_less(bv, a[i])) return false;
    } else if (read_number(a[i]) > read_number(bv)) {
      return false;
    }
  }
  return true;
}

std::uint64_t order_rows(std::vector<row>& rows) {
  std::uint64_t moved = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
      if (reccmp(rows[j], rows[i])) {
        moved += rows[j] != rows[i] ? 1 : 0;
        std::swap(rows[i], rows[j]);
      }
  return moved;
}

std::string run(std::string_view input) {
  line_reader in{split_lines(input)};
  std::string out;
  std::vector<std::string> rules;
  std::vector<table> store;
  std::map<std::string, int> index;
  read_input(in, out, rules, store, index);
  for (const std::string& rule : rules) evaluate_rule(rule, store, index);
  write_results(store, out);
  return out;
}

}  // namespace literal_model
