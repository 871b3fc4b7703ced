// Recognising rules written in other syntaxes. This file's external
// interface is just as_relcalc_rule (other_syntax.h).
#include "other_syntax.h"

#include "table_text.h"
#include "values.h"

namespace relcalc {

namespace {

// Returns a view into the same text, so it is valid as long as the caller's text is.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// True when `text` reads as one atom or head: a name, "(", and ")" at the end.
bool is_atom_like(std::string_view text) {
  std::size_t open = text.find('(');
  // The "(" is tested first, which guarantees that text.back() is not called on an empty view.
  return open != std::string_view::npos && open > 0 && text.back() == ')';
}

}  // namespace

std::string as_relcalc_rule(std::string_view line) {
  std::string_view text = trimmed(line);
  // Takes off one closing mark; blanks left before it go when head and body are trimmed.
  if (!text.empty() && (text.back() == '.' || text.back() == ';')) text.remove_suffix(1);
  std::string_view head, body;
  // ":-" is looked for first and wins if the line holds both arrows.
  if (std::size_t at = text.find(":-"); at != std::string_view::npos) {
    head = trimmed(text.substr(0, at));
    body = trimmed(text.substr(at + 2));
  } else if (at = text.find("->"); at != std::string_view::npos) {
    body = trimmed(text.substr(0, at));
    head = trimmed(text.substr(at + 2));
  } else {
    return {};
  }
  // The head must look like an atom, while the body just has to hold something, so ordinary text
  // with an arrow in it is mostly not taken for a rule.
  if (!is_atom_like(head) || body.empty()) return {};
  return std::string(head) + "<-" + std::string(body);
}

std::string as_relcalc_rule(std::string_view line,
                            const std::function<bool(std::string_view)>& is_table) {
  std::string rewritten = as_relcalc_rule(line);
  std::size_t arrow = line.find("->");
  // The table names matter for "->" alone; with ":-" the head comes first in any case.
  if (rewritten.empty() || line.find(":-") != std::string_view::npos ||
      arrow == std::string_view::npos)
    return rewritten;
  std::string_view left = trimmed(line.substr(0, arrow));
  std::string_view right = trimmed(line.substr(arrow + 2));
  if (!right.empty() && (right.back() == '.' || right.back() == ';')) right.remove_suffix(1);
  // With par a table and anc none, "anc(X,Y)->par(X,Y)." becomes "anc(X,Y)<-par(X,Y)", as a rule
  // would hardly derive an input table from an unknown one. Otherwise the plain reading, body
  // first, stands.
  if (!is_table(split_header(right).name) || is_table(split_header(left).name)) return rewritten;
  return std::string(left) + "<-" + std::string(right);
}

}  // namespace relcalc
