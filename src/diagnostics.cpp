// Collecting findings about an input and writing them in the compilers'
// form. This file's external interface is diagnostic and diagnostics
// (diagnostics.h).
#include "diagnostics.h"

#include <algorithm>

namespace relcalc {

void diagnostics::add(std::size_t line, std::size_t offset, std::string_view name,
                      std::string message, std::string note) {
  found_.push_back({line, offset + 1, std::string(name), std::move(message), std::move(note)});
}

std::vector<diagnostic> diagnostics::sorted() const {
  std::vector<diagnostic> all = found_;
  std::stable_sort(all.begin(), all.end(), [](const diagnostic& a, const diagnostic& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return all;
}

std::string diagnostics::format(std::string_view input_name) const {
  std::string text;
  for (const diagnostic& d : sorted()) {
    text.append(input_name);
    text += ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": warning: ";
    text += d.message + " [-W" + d.name + "]\n";
    if (!d.note.empty()) text += "  note: " + d.note + "\n";
  }
  return text;
}

std::string quote(std::string_view text) {
  char q = text.find('\'') == std::string_view::npos ? '\'' : '"';
  return q + std::string(text) + q;
}

}  // namespace relcalc
