#include "work_bound.h"

#include <string>
#include <vector>

#include "input.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "rule_syntax.h"
#include "table_text.h"

namespace relcalc_fuzz {

namespace {

// What the bound tracks for each table of the store: how many rows it may
// hold, how many columns it has, and whether a rule created it.
struct table_size {
  double rows = 0;
  double columns = 0;
  bool derived = false;
};

}  // namespace

double work_bound(std::string_view input) {
  relcalc::line_reader in(input);
  std::string echo;
  relcalc::output_buffer out(&echo);
  relcalc::rule_list rules = relcalc::read_rules(in, out);
  relcalc::table_store store;
  relcalc::name_index index;
  relcalc::read_tables(
      in, out, [](std::string_view) { return true; }, store, index);

  std::vector<table_size> sizes;
  for (const relcalc::table& t : store)
    sizes.push_back(
        {static_cast<double>(t.rows.size()), static_cast<double>(t.columns.size()), false});
  double work = static_cast<double>(input.size());
  for (const std::string& rule : rules) {
    std::size_t arrow = rule.find('<');
    if (arrow == std::string::npos) continue;
    relcalc::table head = relcalc::get_table_header(std::string_view(rule).substr(0, arrow));
    auto found = index.find(head.name);
    std::size_t at = found != index.end() ? found->second : sizes.size();
    if (found == index.end()) {
      index[head.name] = at;
      sizes.push_back({0, static_cast<double>(head.columns.size()), true});
    }
    // An atom over an empty table ends every combination, but the atoms
    // before it still run through their rows: the steps count it as one row.
    double combinations = 1;
    double steps = 1;
    relcalc::for_each_atom_relation(rule, [&](std::string_view name) {
      auto atom = index.find(std::string(name));
      double rows = atom == index.end() ? 0 : sizes[atom->second].rows;
      combinations *= rows;
      steps *= rows > 1 ? rows : 1;
    });
    work += steps * static_cast<double>(rule.size() + 1) * (sizes[at].columns + 1);
    sizes[at].rows += combinations;
  }
  for (const table_size& t : sizes)
    if (t.derived) work += t.rows * t.rows * (t.columns + 1);
  return work;
}

}  // namespace relcalc_fuzz
