// The answers about one open document. This file's external interface is
// the functions of language_features.h.
#include "language_features.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "input.h"
#include "values.h"

namespace relcalc {

using nlohmann::json;

namespace {

// The order must match the enum below, since a token's number is an index into this array:
// variable_token is 2, and entry 2 is "variable".
constexpr std::array<std::string_view, 9> kTokenTypes = {
    "function", "type", "variable", "string", "number", "operator", "class", "property", "comment",
};

// The numbers of the token types.
enum token : unsigned {
  head_token,
  atom_token,
  variable_token,
  string_token,
  number_token,
  operator_token,
  header_token,
  column_token,
  comment_token,
};

// The bytes a finding at byte `offset` of `line` is about: the word there, up
// to the next comma, parenthesis, space or the line's end; one byte where the
// finding stands on such a byte or at the end.
std::size_t span_end(std::string_view line, std::size_t offset) {
  // At or past the line's end there is no word to measure, but the span still covers one position
  // so that the finding has some width.
  if (offset >= line.size()) return offset + 1;
  // In "R(Xy,Z)" a finding at offset 2 ends at the comma, at 4; one at offset 4 stands on the
  // comma itself and ends at 5.
  const std::size_t end = line.find_first_of(",() ", offset);
  const std::size_t stop = end == std::string_view::npos ? line.size() : end;
  return stop > offset ? stop : offset + 1;
}

// One diagnostic of `d`, a finding of the batch named `source`.
json diagnostic_json(const feature_context& c, const diagnostic& d, std::string_view source) {
  // Findings count lines and columns from 1, the protocol from 0. Neither may be 0 here, as the
  // unsigned subtraction would wrap around.
  const std::size_t line = d.line - 1;
  const std::size_t start = d.column - 1;
  std::string message = d.message;
  if (!d.note.empty()) message += "\n  note: " + d.note;
  // Severity 2 is a warning in the Language Server Protocol. The range is worked out in bytes, and
  // range_of turns it into the client's characters.
  return {{"range", range_of(c, line, start, span_end(c.text.line(line), start))},
          {"severity", 2},
          {"code", d.name},
          {"source", source},
          {"message", message}};
}

// The diagnostics that say how many more findings of a kind were left out.
void add_more(const feature_context& c, std::span<const std::pair<std::string, std::size_t>> more,
              std::string_view source, json& out) {
  // These belong to no single line, so they are put at the document's very start, with severity 3,
  // information. The count also goes into "data" as a number, so that a client need not parse it
  // out of the message.
  for (const auto& [name, count] : more)
    out.push_back({{"range", range_of(c, 0, 0, 0)},
                   {"severity", 3},
                   {"code", name},
                   {"source", source},
                   {"message", "... and " + std::to_string(count) + " more like this"},
                   {"data", {{"more", count}}}});
}

// The place `at` as a line and a byte offset in it.
std::pair<std::size_t, std::size_t> byte_place(const feature_context& c, text_position at) {
  const std::size_t offset = c.text.offset_of(at, c.encoding);
  // A position past the last line is held to that line, in step with an offset that cannot lie
  // beyond the text. The text must have at least one line, or the subtraction would wrap.
  const std::size_t line = std::min(at.line, c.text.line_count() - 1);
  const std::size_t begins =
      static_cast<std::size_t>(c.text.line(line).data() - c.text.text().data());
  // offset_of counts from the start of the whole text, while the model wants offsets within a
  // line, so the line's own beginning is taken off. A line that begins at byte 20 turns offset 23
  // into column 3.
  return {line, offset - begins};
}

// The name at `at`, or null.
const name_place* name_at(const feature_context& c, text_position at) {
  auto [line, column] = byte_place(c, at);
  return c.model.name_at(line, column);
}

// A location in the document.
json location(const feature_context& c, std::size_t line, std::size_t start, std::size_t end) {
  return {{"uri", c.uri}, {"range", range_of(c, line, start, end)}};
}

// `name(c1, c2)`, as a header writes a table.
std::string table_text(std::string_view name, std::span<const std::string> columns) {
  std::string text(name);
  text += '(';
  for (std::size_t k = 0; k < columns.size(); ++k) text += (k > 0 ? ", " : "") + columns[k];
  return text + ')';
}

// "1 row", "2 rows".
std::string rows_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

// The hover's words on the table `name`.
std::string table_hover(const feature_context& c, const std::string& name) {
  // A block decides the heading even where rules derive the same table too; the first rule's head
  // columns serve only when there is no block.
  const table_block* block = c.model.table_named(name);
  const std::vector<const rule_place*> rules = c.model.rules_deriving(name);
  std::string text;
  if (block != nullptr) {
    text = "```relcalc\n" + table_text(name, block->columns) + "\n```\nTable block at line " +
           std::to_string(block->line + 1) + ", " + rows_text(block->rows) + ".";
  } else if (!rules.empty()) {
    text = "```relcalc\n" + table_text(name, rules.front()->head_columns) + "\n```\nDerived";
  } else {
    return "No table or rule head is named '" + name + "': an atom of it reads no rows.";
  }
  if (!rules.empty()) {
    text += block != nullptr ? "\n\nAppended to by the " : " by the ";
    text += rules.size() == 1 ? "rule on line " : "rules on lines ";
    for (std::size_t i = 0; i < rules.size(); ++i)
      text += (i > 0 ? ", " : "") + std::to_string(rules[i]->line + 1);
    text += '.';
  }
  if (c.run == nullptr) return text;
  // A run may hold no entry for this table, for example when the text names one that the run did
  // not have; the hover then ends with what the text alone tells.
  auto found = c.run->tables.find(name);
  if (found == c.run->tables.end()) return text;
  text += "\n\nLast run: " + rows_text(found->second.rows);
  if (found->second.rows == 0) return text + '.';
  // first_rows can hold fewer rows than the table has, and only then do the words say that these
  // are the first. The code fence opened here is closed by the return below.
  text += found->second.rows > found->second.first_rows.size() ? "; the first:\n```\n" : ":\n```\n";
  for (const std::string& row : found->second.first_rows) text += row + '\n';
  return text + "```";
}

// How the condition `p` compares.
std::string condition_reading(const condition_place& p) {
  if (!p.has_operator) return "holds none of = > <: it is no condition and tests nothing";
  const char* how = p.op == '=' ? "equal to" : p.op == '>' ? "greater than" : "less than";
  // The empty constant is dealt with before the text and number cases, because neither of their
  // sentences would make sense with nothing after the operator.
  if (p.right.empty())
    return p.op == '=' ? "holds where " + p.left + " is empty, and gives an empty " + p.left +
                             " its (empty) constant"
                       : "compares " + p.left + " with the empty constant";
  // For the condition X>'b' this reads "compares as text: holds where the value of X, with its
  // quotes, is greater than 'b' in byte order".
  if (p.is_text)
    return "compares as text: holds where the value of " + p.left + ", with its quotes, is " + how +
           " " + p.right + " in byte order";
  return "compares as numbers: holds where the value of " + p.left + " reads as a number " + how +
         " " + p.right;
}

// The hover's words on the variable at `place`.
std::string variable_hover(const feature_context& c, const name_place& place) {
  std::string text =
      "Variable `" + place.name + "` of the rule on line " + std::to_string(place.line + 1) + ".";
  bool in_head = false;
  std::string bound;
  // The references cover the variable's places in the head, the atoms and the conditions of its
  // rule; this pass picks out the head columns, whose positions are shown counting from 1.
  for (const name_place* p : c.model.references(place)) {
    if (p->role == name_role::head_column) {
      in_head = true;
      text += "\n\nColumn " + std::to_string(p->position + 1) + " of the head.";
    }
  }
  const std::vector<const name_place*> line = c.model.names_on(place.line);
  const name_place* atom = nullptr;
  for (const name_place* p : line) {
    // names_on gives the line's names from left to right, with an atom's name before its terms, so
    // the last atom passed is the one a term belongs to. In "R(X) < S(Y), T(X)" the X of the body
    // is term 1 of T.
    if (p->role == name_role::atom) atom = p;
    if (p->role == name_role::atom_term && p->name == place.name && atom != nullptr)
      bound += "\n- term " + std::to_string(p->position + 1) + " of `" + atom->name + "` (column " +
               std::to_string(p->start + 1) + ")";
  }
  // The head is asked about first: a variable missing from it is reported as binding nothing even
  // where atoms hold it, and the list in `bound` is then dropped.
  if (!in_head)
    text += "\n\nNo column of the head: it binds nothing and tests nothing.";
  else if (bound.empty())
    text += "\n\nNo atom binds it: its column stays empty unless a condition sets it.";
  else
    text += "\n\nBound by" + bound;
  std::string tested;
  // The model keeps one list of conditions for all rules, so the line has to be compared as well
  // as the name.
  for (const condition_place& p : c.model.conditions())
    if (p.line == place.line && p.has_operator && p.left == place.name)
      tested += "\n- `" + std::string(c.text.line(p.line).substr(p.start, p.end - p.start)) + "` " +
                condition_reading(p);
  if (!tested.empty()) text += "\n\nTested by" + tested;
  return text;
}

// The places of the symbol at `at` and the one named there, or none.
std::vector<const name_place*> symbol_places(const feature_context& c, text_position at,
                                             const name_place*& named) {
  // `named` is set even when no places are returned, and may then be null; callers must look at it
  // only after they have seen a place. Column names of a header and constants in terms count as no
  // symbol.
  named = name_at(c, at);
  if (named == nullptr || named->role == name_role::header_column) return {};
  if (!named->is_table() && !named->is_variable()) return {};
  return c.model.references(*named);
}

// True when `name` can name a table: not empty, without a byte that ends a
// name in a rule or a header.
bool fits_table_name(std::string_view name) {
  // The same bytes are refused as for a variable, because either of them would split the name or
  // end it when the line is next read.
  return !name.empty() && name.find_first_of("(),<>=' \t\r\n") == std::string_view::npos;
}

// True when `name` can name a variable: an upper-case letter and then bytes
// that end no term.
bool fits_variable_name(std::string_view name) {
  return is_variable(name) && name.find_first_of("(),<>=' \t\r\n") == std::string_view::npos;
}

// A token of `type` over bytes [start, end) of a line.
struct token_span {
  std::size_t start;
  std::size_t end;
  unsigned type;
};

// The token type of the constant `value`.
unsigned constant_token(std::string_view value) {
  std::size_t digits = value.find_first_not_of("+-");
  // The first byte after any signs decides: "-12" gives a number, while "abc", a quoted '7' and a
  // lone "-" give strings. For a lone "-" the search finds nothing, and npos fails the size test
  // before the value is indexed.
  return digits < value.size() && value[digits] >= '0' && value[digits] <= '9' ? number_token
                                                                               : string_token;
}

// The tokens of a row line.
void row_tokens(std::string_view line, std::vector<token_span>& out) {
  for_each_row_value(line, [&](std::string_view v) {
    // An empty value has no bytes to colour and would make a token of length 0.
    if (v.empty()) return;
    const std::size_t start = static_cast<std::size_t>(v.data() - line.data());
    out.push_back({start, start + v.size(), constant_token(v)});
  });
}

}  // namespace

// The list gives meaning to the type numbers that semantic_tokens sends, so a client has to be
// told it in this very order. The array is a constant, so the span stays valid.
std::span<const std::string_view> token_types() { return kTokenTypes; }

// Byte offsets go in and positions in the client's encoding come out. The two differ once a line
// holds bytes outside ASCII, so offsets must not be sent without passing through here.
json range_of(const feature_context& c, std::size_t line, std::size_t start, std::size_t end) {
  return {{"start", {{"line", line}, {"character", c.text.character_of(line, start, c.encoding)}}},
          {"end", {{"line", line}, {"character", c.text.character_of(line, end, c.encoding)}}}};
}

// Findings of the text and findings of the last run go into one array and are told apart by their
// source, "relcalc" or "relcalc run".
json diagnostics_of(const feature_context& c) {
  json out = json::array();
  for (const diagnostic& d : c.model.findings()) out.push_back(diagnostic_json(c, d, "relcalc"));
  add_more(c, c.model.more(), "relcalc", out);
  if (c.run != nullptr) {
    for (const diagnostic& d : c.run->findings) out.push_back(diagnostic_json(c, d, "relcalc run"));
    add_more(c, c.run->more, "relcalc run", out);
  }
  return out;
}

json hover(const feature_context& c, text_position at) {
  auto [line, column] = byte_place(c, at);
  const name_place* place = c.model.name_at(line, column);
  std::string text;
  json range;
  if (place != nullptr && place->is_table()) {
    text = table_hover(c, place->name);
  } else if (place != nullptr && place->is_variable()) {
    text = variable_hover(c, *place);
  } else if (place != nullptr && place->role == name_role::header_column) {
    text = "Column " + std::to_string(place->position + 1) + " of the table block at line " +
           std::to_string(place->line + 1) + ".";
  }
  if (place != nullptr) range = range_of(c, place->line, place->start, place->end);
  // A condition is described alone where the place touches no name, such as on its constant, and
  // after the variable's text where it touches the name before the operator. The range then grows
  // from that name to the whole item.
  if (const condition_place* p = c.model.condition_at(line, column);
      p != nullptr && (place == nullptr || place->role == name_role::condition_variable)) {
    const std::string item(c.text.line(p->line).substr(p->start, p->end - p->start));
    if (!text.empty()) text += "\n\n---\n\n";
    text += "Condition `" + item + "` " + condition_reading(*p) + ".";
    range = range_of(c, p->line, p->start, p->end);
  }
  // A constant among an atom's terms is a name in the model but gets no words, so it ends here and
  // the client receives null.
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", range}};
}

json definition(const feature_context& c, text_position at) {
  const name_place* named = nullptr;
  std::vector<const name_place*> places = symbol_places(c, at, named);
  if (places.empty()) return nullptr;
  const name_place* target = nullptr;
  if (named->is_table()) {
    // A table block first; else the head of the first rule that creates it.
    for (const name_place* p : places)
      if (p->role == name_role::header && target == nullptr) target = p;
    // Has no effect once a header was found, as the target is then no longer null.
    for (const name_place* p : places)
      if (p->role == name_role::head && target == nullptr) target = p;
  } else {
    // The head column the variable fills; else its first place.
    for (const name_place* p : places)
      if (p->role == name_role::head_column && target == nullptr) target = p;
    // The places are in document order, so this is the variable's leftmost one in its rule.
    if (target == nullptr) target = places.front();
  }
  // Reached with no target for a table that atoms read but that has neither a block nor a rule
  // head.
  if (target == nullptr) return nullptr;
  return location(c, target->line, target->start, target->end);
}

json references(const feature_context& c, text_position at) {
  const name_place* named = nullptr;
  json out = json::array();
  // Without a symbol at the place the loop runs over nothing, and the answer is an empty array
  // rather than null.
  for (const name_place* p : symbol_places(c, at, named))
    out.push_back(location(c, p->line, p->start, p->end));
  return out;
}

json document_symbols(const feature_context& c) {
  json out = json::array();
  for (const rule_place& r : c.model.rules()) {
    json range = range_of(c, r.line, 0, r.length);
    // Kind 12 is a function in the protocol, which also wants selectionRange to lie inside range;
    // the head's span does, and for a rule without a head it is the empty span at the line's
    // start.
    json symbol = {
        {"name", r.head.empty() ? std::string("(no head)") : table_text(r.head, r.head_columns)},
        {"detail", "rule, line " + std::to_string(r.line + 1)},
        {"kind", 12},
        {"range", range},
        {"selectionRange", range_of(c, r.line, r.head_start, r.head_end)}};
    // Outcomes are matched to rules by line number, both counting from 0. A rule with no outcome
    // keeps the detail that gives its line.
    if (c.run != nullptr)
      for (const rule_outcome& o : c.run->rules)
        if (o.line == r.line) symbol["detail"] = rows_text(o.rows) + " appended";
    out.push_back(std::move(symbol));
  }
  for (const table_block& t : c.model.tables()) {
    const std::size_t last = t.line + t.rows;
    json children = json::array();
    for (const name_place* p : c.model.names_on(t.line))
      if (p->role == name_role::header_column)
        children.push_back({{"name", p->name},
                            {"kind", 8},
                            {"range", range_of(c, p->line, p->start, p->end)},
                            {"selectionRange", range_of(c, p->line, p->start, p->end)}});
    const std::string name = t.name.empty() ? std::string("(no name)") : t.name;
    // Kind 23 is a struct and the children's kind 8 a field. The block reaches from the header's
    // first character to the end of its last row, or of the header itself when there are no rows.
    out.push_back(
        {{"name", name},
         {"detail", rows_text(t.rows)},
         {"kind", 23},
         {"range",
          {{"start", {{"line", t.line}, {"character", 0}}},
           {"end",
            {{"line", last},
             {"character", c.text.character_of(last, c.text.line(last).size(), c.encoding)}}}}},
         {"selectionRange", range_of(c, t.line, 0, c.text.line(t.line).size())},
         {"children", std::move(children)}});
  }
  return out;
}

json completion(const feature_context& c, text_position at) {
  auto [line, column] = byte_place(c, at);
  json items = json::array();
  std::set<std::string> offered;
  const std::string_view text = c.text.line(line);
  if (line < c.model.rules_end()) {
    // A table name where an atom or the head begins; the variables of the
    // rule written before the place inside parentheses or a condition.
    const std::string_view before = text.substr(0, std::min(column, text.size()));
    const std::size_t open = before.rfind('(');
    const std::size_t close = before.rfind(')');
    // The place is inside parentheses when the last one before it is an opening one: true after
    // "R(X) < S(", false after "R(X) < S(X)".
    const bool in_terms =
        open != std::string_view::npos && (close == std::string_view::npos || close < open);
    // Only variables that end at or before the place are offered, each once however often the rule
    // uses it.
    for (const name_place* p : c.model.names_on(line))
      if (p->is_variable() && p->end <= column && offered.insert(p->name).second)
        items.push_back({{"label", p->name}, {"kind", 6}, {"detail", "variable of this rule"}});
    if (in_terms) return items;
    auto offer_table = [&](const std::string& name, std::span<const std::string> columns,
                           const std::string& detail) {
      // The set is shared with the variables above and between blocks and rules. Blocks are
      // offered first, so a table that has both shows its block's columns.
      if (name.empty() || !offered.insert(name).second) return;
      std::string snippet = name + "(";
      for (std::size_t k = 0; k < columns.size(); ++k) {
        std::string column_name = columns[k];
        // A term must begin with an upper-case letter to be read as a variable, so the columns of
        // emp(name, age) become the snippet emp(${1:Name},${2:Age}).
        if (!column_name.empty() && column_name[0] >= 'a' && column_name[0] <= 'z')
          column_name[0] = static_cast<char>(column_name[0] - 'a' + 'A');
        if (k > 0) snippet += ',';
        snippet.append("${").append(std::to_string(k + 1)).append(":");
        snippet.append(column_name).append("}");
      }
      snippet += ")";
      items.push_back({{"label", name},
                       {"kind", 22},
                       {"detail", table_text(name, columns) + ", " + detail},
                       {"insertText", snippet},
                       {"insertTextFormat", 2}});
    };
    for (const table_block& t : c.model.tables())
      offer_table(t.name, t.columns, std::to_string(t.columns.size()) + " columns");
    for (const rule_place& r : c.model.rules()) offer_table(r.head, r.head_columns, "derived");
    return items;
  }
  // In a header: column names that rules give the table of that name, or
  // that another block of it has; at its start, or on an empty line where
  // a block may begin, the names that atoms read but no block or rule head
  // has. Nothing in a row.
  for (const table_block& t : c.model.tables())
    if (t.line < line && line <= t.line + t.rows) return items;
  const name_place* header = nullptr;
  for (const name_place* p : c.model.names_on(line))
    if (p->role == name_role::header) header = p;
  // Right at the end of the name it is still being typed, so columns are offered only further on:
  // in "emp(" the name ends at 3 and columns come from 4.
  if (header != nullptr && column > header->end) {
    auto offer_columns = [&](std::span<const std::string> columns) {
      for (const std::string& name : columns)
        if (offered.insert(name).second)
          items.push_back({{"label", name}, {"kind", 5}, {"detail", "column of " + header->name}});
    };
    // Rules come before other blocks, and a column name found in several of them is listed once,
    // where it first turned up.
    for (const rule_place* r : c.model.rules_deriving(header->name)) offer_columns(r->head_columns);
    for (const table_block& t : c.model.tables())
      if (t.name == header->name && t.line != line) offer_columns(t.columns);
    return items;
  }
  // The names go by in document order, so the detail gives the line of the first rule that reads
  // the missing table.
  for (const name_place& p : c.model.names())
    if (p.role == name_role::atom && c.model.table_named(p.name) == nullptr &&
        c.model.rules_deriving(p.name).empty() && offered.insert(p.name).second)
      items.push_back({{"label", p.name},
                       {"kind", 22},
                       {"detail", "read by the rule on line " + std::to_string(p.line + 1)}});
  return items;
}

json prepare_rename(const feature_context& c, text_position at) {
  const name_place* named = nullptr;
  // Null tells the client that nothing here can be renamed. After this test `named` cannot be
  // null.
  if (symbol_places(c, at, named).empty()) return nullptr;
  return {{"range", range_of(c, named->line, named->start, named->end)},
          {"placeholder", named->name}};
}

json rename(const feature_context& c, text_position at, std::string_view new_name) {
  const name_place* named = nullptr;
  std::vector<const name_place*> places = symbol_places(c, at, named);
  // The refusals come before any edit is built, so a rename either changes each place of the
  // symbol or throws and changes nothing.
  if (places.empty()) throw rename_refused("there is no table or variable name here");
  if (named->is_table() && !fits_table_name(new_name))
    throw rename_refused(
        "'" + std::string(new_name) +
        "' cannot name a table: it is empty or holds a byte of ( ) , < > = ' or a blank");
  if (named->is_variable() && !fits_variable_name(new_name))
    throw rename_refused("'" + std::string(new_name) +
                         "' cannot name a variable: it must begin with an upper-case letter A to Z "
                         "and hold none of ( ) , < > = ' or a blank");
  json edits = json::array();
  for (const name_place* p : places)
    edits.push_back({{"range", range_of(c, p->line, p->start, p->end)}, {"newText", new_name}});
  return {{"changes", {{c.uri, std::move(edits)}}}};
}

json semantic_tokens(const feature_context& c) {
  std::vector<std::tuple<std::size_t, std::size_t, std::size_t, unsigned>> tokens;
  const auto& names = c.model.names();
  const auto& conditions = c.model.conditions();
  // `n`, `k` and `block` only move forward, each over a list sorted by line, so the whole document
  // is done in one pass over the names, conditions and blocks.
  std::size_t n = 0;
  std::size_t k = 0;
  std::size_t block = 0;  // the first block that does not end before the line
  std::vector<token_span> line_tokens;
  for (std::size_t line = 0; line < c.text.line_count(); ++line) {
    line_tokens.clear();
    const std::string_view text = c.text.line(line);
    if (line < c.model.rules_end()) {
      // For a line of blanks the search gives npos, which min turns into the line's size, so the
      // lead is empty instead of substr throwing.
      const std::string_view lead =
          text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
      if (lead.starts_with("#") || lead.starts_with("//") || lead.starts_with("--") ||
          lead.starts_with("%")) {
        // The whole line becomes one token. Its names and conditions still have to be stepped
        // over: left behind, they would never equal a later line, and `n` and `k` would stand
        // still for the rest of the document.
        line_tokens.push_back({0, text.size(), comment_token});
        while (n < names.size() && names[n].line == line) ++n;
        while (k < conditions.size() && conditions[k].line == line) ++k;
      }
    }
    for (; n < names.size() && names[n].line == line; ++n) {
      const name_place& p = names[n];
      unsigned type = variable_token;
      switch (p.role) {
        case name_role::head:
          type = head_token;
          break;
        case name_role::atom:
          type = atom_token;
          break;
        case name_role::header:
          type = header_token;
          break;
        case name_role::header_column:
          type = column_token;
          break;
        default:
          // Terms and condition names come here; one that is no variable is a constant, coloured
          // as a number or a string.
          type = p.is_variable() ? variable_token : constant_token(p.name);
          break;
      }
      line_tokens.push_back({p.start, p.end, type});
    }
    for (; k < conditions.size() && conditions[k].line == line; ++k) {
      const condition_place& p = conditions[k];
      if (!p.has_operator) continue;
      const std::string_view item = text.substr(p.start, p.end - p.start);
      // For the item "X > 5" starting at byte 10 the operator is at 12. The search for the
      // constant starts at 3 within the item and finds 4, so its token covers bytes 14 to 15.
      const std::size_t op = p.start + item.find(p.op);
      line_tokens.push_back({op, op + 1, operator_token});
      const std::size_t right = item.find_first_not_of(" \t", op - p.start + 1);
      // An empty constant after the operator gets no token.
      if (right != std::string_view::npos && p.start + right < p.end)
        line_tokens.push_back({p.start + right, p.end, constant_token(item.substr(right))});
    }
    const auto& tables = c.model.tables();
    while (block < tables.size() && tables[block].line + tables[block].rows < line) ++block;
    // The header's own line is left out, since its tokens came from the names; with no rows, the
    // block has ended before the next line.
    if (block < tables.size() && tables[block].line < line) row_tokens(text, line_tokens);
    // Names, conditions and row values were added in separate groups, so they are put in order of
    // place, which the relative encoding below depends on.
    std::sort(line_tokens.begin(), line_tokens.end(),
              [](const token_span& a, const token_span& b) { return a.start < b.start; });
    std::size_t reached = 0;
    for (const token_span& t : line_tokens) {
      // Empty spans and those that begin inside the token before them are dropped, so that tokens
      // do not overlap.
      if (t.start < reached || t.end <= t.start) continue;
      tokens.emplace_back(line, t.start, t.end, t.type);
      reached = t.end;
    }
  }
  // The protocol wants five numbers for each token: lines since the last token, start, length,
  // type and modifiers.
  std::vector<std::size_t> data;
  data.reserve(tokens.size() * 5);
  std::size_t last_line = 0;
  std::size_t last_start = 0;
  for (const auto& [line, start, end, type] : tokens) {
    // Start and end are converted separately, so the length too is counted in the client's
    // encoding and not in bytes.
    const std::size_t from = c.text.character_of(line, start, c.encoding);
    const std::size_t to = c.text.character_of(line, end, c.encoding);
    data.push_back(line - last_line);
    data.push_back(line == last_line ? from - last_start : from);
    data.push_back(to - from);
    data.push_back(type);
    // No modifiers are used, but the fifth number must still be there to keep the groups of five
    // aligned.
    data.push_back(0);
    last_line = line;
    last_start = from;
  }
  return {{"data", std::move(data)}};
}

json code_lenses(const feature_context& c) {
  json out = json::array();
  // The lenses show nothing but results of a run, so without one the array stays empty.
  if (c.run == nullptr) return out;
  for (const rule_outcome& o : c.run->rules) {
    char took[64];
    // The outcome holds seconds, so 0.0125 becomes "12.500 ms"; snprintf cuts the text off at the
    // buffer's size rather than writing past it.
    std::snprintf(took, sizeof took, "%.3f ms", o.seconds * 1000);
    // The empty range at the line's start ties the lens to the rule, with a title such as "2 rows
    // appended in 12.500 ms".
    out.push_back({{"range", range_of(c, o.line, 0, 0)},
                   {"command",
                    {{"title", rows_text(o.rows) + " appended in " + took},
                     {"command", "relcalc.run"},
                     {"arguments", {c.uri}}}}});
  }
  return out;
}

}  // namespace relcalc
