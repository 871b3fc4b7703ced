// Choosing the blocks to take out. This file's external interface is
// choose_tables (table_choice.h).
#include "table_choice.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "quoted_text.h"
#include "spelling.h"

namespace relcalc {

// Resolves a selection to block indexes: every block, or the last candidate block of each wanted
// name. Names are looked up in the order of the heads or the request, so the indexes are sorted
// and freed of repeats at the end. One unknown requested name empties the whole choice, leaving
// only messages.
table_choice choose_tables(const text_survey& survey, const table_selection& selection) {
  table_choice choice;
  if (selection.which == table_selection::kind::all) {
    for (std::size_t b = 0; b < survey.blocks.size(); ++b) choice.blocks.push_back(b);
    if (choice.blocks.empty()) choice.errors.emplace_back("no tables");
    return choice;
  }
  // Later blocks overwrite earlier ones: for blocks a, b, a the entry for a is 2. The keys view
  // names held by survey.
  std::unordered_map<std::string_view, std::size_t> last;
  for (std::size_t b = 0; b < survey.blocks.size(); ++b)
    if (survey.blocks[b].candidate) last[survey.blocks[b].name] = b;
  const bool derived = selection.which == table_selection::kind::derived;
  for (const std::string& name : derived ? survey.heads : selection.names) {
    auto found = last.find(name);
    if (found != last.end()) {
      choice.blocks.push_back(found->second);
      continue;
    }
    // A rule head without a block is passed over; it is an error only when no head has one.
    if (derived) continue;
    std::vector<std::string_view> known;
    // Suggestions draw on every block, as the candidates are just those whose names were asked
    // for.
    for (const block_info& block : survey.blocks) known.emplace_back(block.name);
    std::string error = "no table " + quoted_text(name);
    if (std::string_view close = closest_name(name, known); !close.empty())
      error += "; did you mean " + quoted_text(close) + "?";
    choice.errors.push_back(std::move(error));
  }
  if (derived && choice.blocks.empty()) choice.errors.emplace_back("no derived tables; use --all");
  if (!choice.errors.empty()) {
    choice.blocks.clear();
    return choice;
  }
  std::sort(choice.blocks.begin(), choice.blocks.end());
  choice.blocks.erase(std::unique(choice.blocks.begin(), choice.blocks.end()), choice.blocks.end());
  return choice;
}

}  // namespace relcalc
