// Making table and column names for a converted table. This file's external
// interface is is_table_name, table_name_for_path, column_name_for_field and
// holds_name_byte (import_names.h).
#include "import_names.h"

namespace relcalc {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
// A byte that a column name keeps.
bool is_name_byte(char c) {
  return is_lower(c) || is_upper(c) || is_digit(c) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The words of `text` whose bytes `keep` accepts, each byte passed through
// `map`, joined by '_'.
template <typename Keep, typename Map>
std::string join_words(std::string_view text, Keep keep, Map map) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (!keep(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += '_';
    gap = false;
    out += map(c);
  }
  return out;
}

}  // namespace

bool is_table_name(std::string_view name) {
  if (name.empty() || !is_lower(name[0])) return false;
  for (char c : name)
    if (!is_lower(c) && !is_digit(c) && c != '_') return false;
  return true;
}

std::string table_name_for_path(std::string_view path) {
  if (path == "-") return "table";
  std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  std::string name = join_words(
      path, [](char c) { return is_lower(c) || is_upper(c) || is_digit(c) || c == '_'; },
      [](char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; });
  if (name.empty()) return "table";
  return is_lower(name[0]) ? name : 't' + name;
}

std::string column_name_for_field(std::string_view field, std::size_t position) {
  std::string name = join_words(field, is_name_byte, [](char c) { return c; });
  if (!name.empty()) return name;
  name = std::to_string(position);
  return 'c' + name;
}

bool holds_name_byte(std::string_view field) {
  for (char c : field)
    if (is_name_byte(c)) return true;
  return false;
}

}  // namespace relcalc
