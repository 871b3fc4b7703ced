// What --explain says about a row that is not there: the nearest rows of its
// table or the table it may have meant, and, where one atom or condition
// tells it, why the rules that fill the table did not give it. This file's
// external interface is just write_missing_notes.
#ifndef RELCALC_MISSING_ROW_H_
#define RELCALC_MISSING_ROW_H_

#include <string>
#include <string_view>

#include "recorded_run.h"
#include "row_pattern.h"

namespace relcalc {

// Appends to `notes` one line "  note: ..." per note about `pattern`, which
// matches no row of `run`: the table name it may have meant when no table
// has its name; the row meant when a value written without quotes gives a
// row once quoted, and then nothing else; else the table's rows that begin
// with the most of its values (or, when none begins with the first, that
// hold the most of them in the same columns), and for each rule that
// appends to the table, the first of its atoms or conditions that no row or
// value passes. `input_name` names the input in the locations.
void write_missing_notes(const recorded_run& run, std::string_view input_name,
                         const row_pattern& pattern, std::string& notes);

}  // namespace relcalc

#endif  // RELCALC_MISSING_ROW_H_
