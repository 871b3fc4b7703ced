/*
 * Checks how import derives a table name from a file path and a column name from a header field,
 * and which table names rules accept.
 */
#include "import_names.h"

#include <gtest/gtest.h>

namespace relcalc {
namespace {

// Other bytes collapse into one '_', dropped at the end, and a name not starting with a letter
// gets a 't': "2024.csv" gives "t2024".
TEST(ImportNames, TableNameFromPath) {
  struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"airports.csv", "airports"},
      {"/data/Airports-2024.CSV", "airports_2024"},
      {"dir.d/pci.ids", "pci"},
      {"passwd", "passwd"},
      {"my  data (1).tsv", "my_data_1"},
      {"2024.csv", "t2024"},
      {"_x.csv", "t_x"},
      {".hidden", "hidden"},
      {"donn\xc3\xa9"
       "es.csv",
       "donn_es"},
      {"...", "table"},
      {"-", "table"},
  };
  for (const auto& c : cases) EXPECT_EQ(table_name_for_path(c.path), c.name) << c.path;
  // Even the fallback "table" must satisfy the rules' own check.
  for (const auto& c : cases) EXPECT_TRUE(is_table_name(table_name_for_path(c.path))) << c.path;
}

TEST(ImportNames, WhatRulesCanUseAsATableName) {
  for (const char* yes : {"a", "t2", "air_ports_"}) EXPECT_TRUE(is_table_name(yes)) << yes;
  for (const char* no : {"", "A", "2t", "_t", "a-b", "a b", "\xc3\xa9t", "aB"})
    EXPECT_FALSE(is_table_name(no)) << no;
}

TEST(ImportNames, ColumnNameFromField) {
  struct {
    const char* field;
    const char* name;
  } cases[] = {
      {"Airport ID", "Airport_ID"},
      {"Name (short), en", "Name_short_en"},
      {"  padded  ", "padded"},
      {"a__b", "a__b"},
      {"Gr\xc3\xb6\xc3\x9f"
       "e",
       "Gr\xc3\xb6\xc3\x9f"
       "e"},
      {"'quoted'", "quoted"},
      {"", "c7"},
      {"()", "c7"},
      {"line\nbreak", "line_break"},
  };
  // The 7 is the column's position, used only when nothing usable remains, giving "c7".
  for (const auto& c : cases) EXPECT_EQ(column_name_for_field(c.field, 7), c.name) << c.field;
}

}  // namespace
}  // namespace relcalc
