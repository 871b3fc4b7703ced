// Edit distances between names and the closest known name. This file's
// external interface is edit_distance and closest_name (spelling.h).
#include "spelling.h"

#include <algorithm>
#include <vector>

namespace relcalc {

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the distance table at a time: row[j] is the distance between
  // the prefix of `a` read so far and the first j bytes of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string_view closest_name(std::string_view word, std::span<const std::string_view> known) {
  std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
  std::string_view best;
  std::size_t best_distance = limit + 1;
  for (std::string_view name : known) {
    std::size_t d = edit_distance(word, name);
    if (d > 0 && d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace relcalc
