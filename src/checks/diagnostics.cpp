// Collecting findings about an input and writing them in the compilers'
// form. This file's external interface is diagnostic and diagnostics
// (diagnostics.h).
#include "diagnostics.h"

#include <algorithm>

namespace relcalc {

namespace {

// One finding as its line of text, and its note's line if it has one.
std::string format_one(std::string_view input_name, const diagnostic& d) {
  std::string text(input_name);
  text += ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": warning: ";
  text += d.message + " [-W" + d.name + "]\n";
  if (!d.note.empty()) text += "  note: " + d.note + "\n";
  return text;
}

}  // namespace

void diagnostics::add(std::size_t line, std::size_t offset, std::string_view name,
                      std::string message, std::string note) {
  found_.push_back({line, offset + 1, std::string(name), std::move(message), std::move(note)});
}

void diagnostics::sort() {
  std::stable_sort(found_.begin(), found_.end(), [](const diagnostic& a, const diagnostic& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

std::string diagnostics::format(std::string_view input_name) {
  sort();
  std::string text;
  for (const diagnostic& d : found_) text += format_one(input_name, d);
  return text;
}

void diagnostics::write(std::string_view input_name, std::FILE* to) {
  sort();
  for (const diagnostic& d : found_) std::fputs(format_one(input_name, d).c_str(), to);
}

std::string quote(std::string_view text) {
  char q = text.find('\'') == std::string_view::npos ? '\'' : '"';
  return q + std::string(text) + q;
}

}  // namespace relcalc
