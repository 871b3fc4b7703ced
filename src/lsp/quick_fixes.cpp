// The quick fixes read from the findings' notes. This file's external
// interface is quick_fixes (quick_fixes.h).
#include "quick_fixes.h"

#include <string>
#include <string_view>

namespace relcalc {

using nlohmann::json;

namespace {

// One replacement of bytes [start, end) of a line, and what it is called.
struct fix {
  std::string title;
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};

// The text after `marker` in `note`, or an empty view.
std::string_view after(std::string_view note, std::string_view marker) {
  const std::size_t at = note.find(marker);
  return at == std::string_view::npos ? std::string_view() : note.substr(at + marker.size());
}

// The name or condition that a "did you mean X?" note proposes, without its
// quotes; false when `note` proposes none. A quoted name is unquoted.
bool meant_text(std::string_view note, std::string& meant, bool& is_name) {
  std::string_view rest = after(note, "did you mean ");
  if (rest.empty()) return false;
  if (rest[0] == '\'' || rest[0] == '"') {
    const std::size_t close = rest.find(std::string_view(rest.data(), 1), 1);
    if (close == std::string_view::npos) return false;
    meant = std::string(rest.substr(1, close - 1));
    is_name = true;
    return true;
  }
  const std::size_t mark = rest.find('?');
  if (mark == std::string_view::npos) return false;
  meant = std::string(rest.substr(0, mark));
  is_name = meant.find_first_of("=<>") == std::string::npos;
  return !meant.empty();
}

// The fix that the note of `d` tells, if any.
bool fix_of(const feature_context& c, const diagnostic& d, fix& f) {
  const std::string_view note = d.note;
  f.line = d.line - 1;
  const std::size_t column = d.column - 1;
  const std::string_view line = c.text.line(f.line);
  const condition_place* item = c.model.condition_at(f.line, column);
  // Replaces the condition item at the finding with `text`.
  auto replace_item = [&](std::string_view text, std::string title) {
    if (item == nullptr) return false;
    f = {std::move(title), f.line, item->start, item->end, std::string(text)};
    return true;
  };
  if (std::string_view rewritten =
          after(note, "relcalc writes a rule as its head, '<-' and its body: ");
      !rewritten.empty()) {
    f = {"Rewrite as " + std::string(rewritten), f.line, 0, line.size(), std::string(rewritten)};
    return true;
  }
  if (std::string_view joined = after(note, "conditions are joined by commas: "); !joined.empty())
    return replace_item(joined, "Split into " + std::string(joined));
  if (std::string_view quoted = after(note, "quote it: "); !quoted.empty())
    return replace_item(quoted, "Quote the constant: " + std::string(quoted));
  if (std::string_view first = after(note, "write the value first: "); !first.empty())
    return replace_item(first, "Write the value first: " + std::string(first));
  if (note.starts_with("a table block must follow an empty line")) {
    // Before the header that the rule section took in, or at the input's
    // start.
    if (!note.ends_with("begin the input with one")) {
      f = {"Add the missing empty line", f.line, 0, 0, "\n"};
    } else {
      f = {"Begin the input with an empty line", 0, 0, 0, "\n"};
    }
    return true;
  }
  std::string meant;
  bool is_name = false;
  if (!meant_text(note, meant, is_name)) return false;
  if (!is_name) return replace_item(meant, "Change to " + meant);
  std::size_t end = column;
  if (const name_place* p = c.model.name_at(f.line, column); p != nullptr && p->start == column)
    end = p->end;
  else
    while (end < line.size() && std::string_view(",() ").find(line[end]) == std::string_view::npos)
      ++end;
  if (end == column) return false;
  f = {"Change to " + meant, f.line, column, end, meant};
  return true;
}

}  // namespace

json quick_fixes(const feature_context& c, std::size_t first, std::size_t last) {
  json actions = json::array();
  for (const diagnostic& d : c.model.findings()) {
    if (d.line - 1 < first || d.line - 1 > last) continue;
    fix f;
    if (!fix_of(c, d, f)) continue;
    json edit = {{"range", range_of(c, f.line, f.start, f.end)}, {"newText", f.text}};
    actions.push_back(
        {{"title", f.title},
         {"kind", "quickfix"},
         {"isPreferred", true},
         {"diagnostics", json::array({{{"range", range_of(c, d.line - 1, d.column - 1, d.column)},
                                       {"code", d.name},
                                       {"message", d.message}}})},
         {"edit", {{"changes", {{c.uri, json::array({edit})}}}}}});
  }
  return actions;
}

}  // namespace relcalc
