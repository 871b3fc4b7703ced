// Both readings of relcalc-export over a text in memory, for the tests. This
// file's external interface is export_text.
#ifndef RELCALC_TESTS_EXPORT_IN_MEMORY_H_
#define RELCALC_TESTS_EXPORT_IN_MEMORY_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "export_request.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "table_choice.h"
#include "table_export.h"
#include "text_survey.h"

namespace relcalc_test {

// What relcalc-export writes to standard output for `text`; or, when it
// writes nothing, "error: " and its first message ("LINE: " in front of a
// message about a line).
inline std::string export_text(std::string_view text, const relcalc::export_style& style = {},
                               const relcalc::table_selection& selection = {}) {
  relcalc::line_reader first(text);
  relcalc::text_survey survey = relcalc::survey_text(first, style, selection);
  relcalc::table_choice choice = relcalc::choose_tables(survey, selection);
  if (!choice.errors.empty()) return "error: " + choice.errors.front();
  for (std::size_t b : choice.blocks)
    if (survey.blocks[b].fault_line != 0)
      return "error: " + std::to_string(survey.blocks[b].fault_line) + ": " +
             survey.blocks[b].fault;
  std::string written;
  relcalc::output_buffer out(&written);
  relcalc::line_reader second(text);
  relcalc::table_output output{true, [&out](std::size_t) { return &out; },
                               [](std::size_t) { return true; }};
  EXPECT_EQ(relcalc::export_tables(second, survey, choice.blocks, style, output),
            relcalc::export_outcome::done);
  out.flush();
  return written;
}

}  // namespace relcalc_test

#endif  // RELCALC_TESTS_EXPORT_IN_MEMORY_H_
