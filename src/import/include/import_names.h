// The names a converted table is given: the table's name, made from a file
// name so that rules can use it, and column names that a header line holds.
// This file's external interface is is_table_name, table_name_for_path,
// column_name_for_field and holds_name_byte.
#ifndef RELCALC_IMPORT_NAMES_H_
#define RELCALC_IMPORT_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace relcalc {

// True when `name` is a lower-case letter followed by lower-case letters,
// digits and '_': a relation name that no rule mistakes for a condition,
// since an atom whose name begins with an upper-case letter or a digit sorts
// among the conditions.
bool is_table_name(std::string_view name);

// The table name for the file `path`: its base name without the extension,
// upper-case letters lowered and every run of other bytes that a table name
// cannot hold made one '_', with a 't' in front where it would not begin with
// a lower-case letter; "table" for standard input ("-") or a name with
// nothing left.
std::string table_name_for_path(std::string_view path);

// The column name for the header field `field` of column `position` (from
// 1): the words of letters, digits, '_' and non-ASCII bytes in the field,
// joined by '_', so that the name holds no space, comma or parenthesis;
// "c" and the position where no word is left.
std::string column_name_for_field(std::string_view field, std::size_t position);

// True when `field` holds a byte that column_name_for_field keeps, so that
// the name it makes is not made of the position.
bool holds_name_byte(std::string_view field);

}  // namespace relcalc

#endif  // RELCALC_IMPORT_NAMES_H_
