/*
 * Reads the rules first, because the relation names in their bodies tell read_tables which tables
 * are wanted, then evaluates them in order against one shared store, where later rules can read
 * rows that earlier ones derived.
 */
#include "run.h"

#include <set>

#include "evaluation.h"
#include "index_cache.h"
#include "input.h"
#include "rule_syntax.h"
#include "table_text.h"

namespace relcalc {

void run(line_reader& in, output_buffer& out, std::vector<rule_report>* reports) {
  rule_list rules = read_rules(in, out);
  std::set<std::string, std::less<>> readable;
  for (const std::string& rule : rules)
    for_each_atom_relation(rule, [&](std::string_view name) { readable.emplace(name); });
  table_store store;
  name_index index;
  read_tables(
      in, out, [&](std::string_view name) { return readable.find(name) != readable.end(); }, store,
      index);
  index_cache indexes;
  // Sized once before the loop, which hands out pointers to the elements.
  if (reports != nullptr) reports->assign(rules.size(), rule_report());
  for (std::size_t i = 0; i < rules.size(); ++i)
    evaluate_rule(rules[i], store, index, indexes, reports ? &(*reports)[i] : nullptr);
  write_results(store, out);
  // Output shorter than the buffer's block is still pending here.
  out.flush();
}

std::string run_on_text(std::string_view input) {
  std::string output;
  line_reader in(input);
  output_buffer out(&output);
  run(in, out);
  return output;
}

}  // namespace relcalc
