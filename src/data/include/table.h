// The data model of a run: the table value, and the store and name index
// that hold a run's tables. This file's external interface is rec_desc,
// table, table_store and name_index.
#ifndef RELCALC_TABLE_H_
#define RELCALC_TABLE_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "row_store.h"

namespace relcalc {

// One column descriptor: the column's name as its header line, rule head or
// atom wrote it.
struct rec_desc {
  std::string name;
};

// One relation: its name, its columns, and its rows in the order in which they
// were appended. Invariant: a derived table's rows all have as many values as
// it has columns; a base table's rows are stored as they were split.
struct table {
  std::string name;
  std::vector<rec_desc> columns;
  row_store rows;
  bool is_base = true;
};

// Every table of a run, read or derived; a table's position is its index.
using table_store = std::vector<table>;

// Relation name to the index of the table that name currently refers to.
using name_index = std::unordered_map<std::string, std::size_t>;

}  // namespace relcalc

#endif  // RELCALC_TABLE_H_
