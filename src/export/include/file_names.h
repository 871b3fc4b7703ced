// The file names of tables written one per file: a table's name, made safe
// to use as a file name in one directory and unique among the tables
// written. This file's external interface is table_file and
// name_table_files.
#ifndef RELCALC_FILE_NAMES_H_
#define RELCALC_FILE_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// The file one table is written to.
struct table_file {
  std::string name;    // the file name, extension included
  std::string change;  // why it is not the table's name and the extension, or ""
};

// The files for tables named `names`, in order, with `extension` (".csv"):
// each '/' and NUL byte made '_', a '_' put in front of a name that begins
// with '.' or is empty, and "-2", "-3", ... put after a name that another
// table has. A table whose name needs no change keeps it when it is the
// last of that name (the one relcalc reads by it), whatever comes after it.
std::vector<table_file> name_table_files(const std::vector<std::string_view>& names,
                                         std::string_view extension);

}  // namespace relcalc

#endif  // RELCALC_FILE_NAMES_H_
