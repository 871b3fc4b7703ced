// Suggestions for a misspelt name: the known name that is fewest edits away.
// This file's external interface is edit_distance and closest_name.
#ifndef RELCALC_SPELLING_H_
#define RELCALC_SPELLING_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace relcalc {

// The number of byte insertions, deletions and substitutions that turn `a`
// into `b` (Levenshtein distance).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The first of `known` that is closest to `word` and differs from it by at
// most a third of its length (at least one edit), or an empty view.
std::string_view closest_name(std::string_view word, std::span<const std::string_view> known);

}  // namespace relcalc

#endif  // RELCALC_SPELLING_H_
