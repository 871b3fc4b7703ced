// Finding or creating a head's table. This file's external interface is
// just find_or_create_head (rule_head.h).
#include "rule_head.h"

#include <utility>

#include "table_text.h"

namespace relcalc {

head_table find_or_create_head(std::string_view head_text, table_store& store, name_index& index) {
  table head = get_table_header(head_text);
  auto found = index.find(head.name);
  if (found != index.end()) return {found->second, false};
  head.is_base = false;
  std::size_t at = store.size();
  index[head.name] = at;
  store.push_back(std::move(head));
  return {at, true};
}

}  // namespace relcalc
