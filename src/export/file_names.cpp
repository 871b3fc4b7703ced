// Naming the files of tables written one per file. This file's external
// interface is name_table_files (file_names.h).
#include "file_names.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace relcalc {

namespace {

// `name` made a file name of its own, with the reasons it had to change.
std::string safe_name(std::string_view name, std::string& change) {
  std::string safe(name);
  bool slash = false, nul = false;
  for (char& c : safe) {
    if (c == '/') slash = true;
    if (c == '\0') nul = true;
    if (c == '/' || c == '\0') c = '_';
  }
  // This assigns while the later reasons append, so `change` has to come in empty.
  if (slash) change = "its name holds '/'";
  if (nul) change += std::string(change.empty() ? "" : " and ") + "its name holds a NUL byte";
  if (safe.empty() || safe[0] == '.') {
    // The reason is chosen before the '_' goes in, while an empty name can still be told apart.
    // Slashes are already replaced: "/.x" has become "_.x" and needs no prefix, while "./x"
    // becomes "_._x".
    change += std::string(change.empty() ? "" : " and ") +
              (safe.empty() ? "its name is empty" : "its name begins with '.'");
    safe.insert(0, "_");
  }
  return safe;
}

}  // namespace

std::vector<table_file> name_table_files(const std::vector<std::string_view>& names,
                                         std::string_view extension) {
  std::vector<table_file> files(names.size());
  std::vector<std::string> bases(names.size());
  std::unordered_set<std::string> taken;
  std::vector<bool> placed(names.size(), false);
  // The last table of a name is the one relcalc reads by it: it keeps it.
  for (std::size_t i = names.size(); i-- > 0;) {
    bases[i] = safe_name(names[i], files[i].change);
    if (files[i].change.empty() && taken.insert(bases[i]).second) placed[i] = true;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (placed[i]) {
      files[i].name = bases[i] + std::string(extension);
      continue;
    }
    std::string base = bases[i];
    if (!taken.insert(base).second) {
      for (unsigned k = 2;; ++k) {
        std::string next = bases[i] + "-" + std::to_string(k);
        if (taken.insert(next).second) {
          base = next;
          break;
        }
      }
      const bool later_namesake = std::find(names.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                            names.end(), names[i]) != names.end();
      files[i].change += std::string(files[i].change.empty() ? "" : " and ") +
                         (later_namesake ? "a later table has its name, the one relcalc reads"
                                         : "another table has its name");
    }
    files[i].name = base + std::string(extension);
  }
  return files;
}

}  // namespace relcalc
