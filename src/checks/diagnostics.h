// Findings about an input, in the form that editors and CI read:
// FILE:LINE:COLUMN: warning: MESSAGE [-WNAME], optionally followed by an
// indented note. This file's external interface is diagnostic and
// diagnostics.
#ifndef RELCALC_DIAGNOSTICS_H_
#define RELCALC_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace relcalc {

// One finding. Invariant: `line` and `column` count from 1, the column in
// bytes of the line as read (without its line end); `name` is the warning's
// name without the "-W"; `note` is empty when there is none.
struct diagnostic {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string name;
  std::string message;
  std::string note;
};

// The findings of one input, handed out in input order. Invariant: findings
// at the same place keep the order in which they were added.
class diagnostics {
 public:
  // Adds a finding.
  void add(diagnostic d) { found_.push_back(std::move(d)); }
  // Adds a finding at `line`, byte offset `offset` of that line (from 0).
  void add(std::size_t line, std::size_t offset, std::string_view name, std::string message,
           std::string note = {});

  // True when nothing has been found.
  bool empty() const { return found_.empty(); }
  // Every finding, in the order added.
  const std::vector<diagnostic>& all() const { return found_; }

  // Puts the findings in input order.
  void sort();

  // The findings in input order as text, one line each (and one per note),
  // with the input named `input_name`.
  std::string format(std::string_view input_name);
  // Writes format()'s text to `to`, a finding at a time.
  void write(std::string_view input_name, std::FILE* to);

 private:
  std::vector<diagnostic> found_;
};

// `text` as a message quotes it: in single quotes, or in double quotes when it
// holds a single quote.
std::string quote(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_DIAGNOSTICS_H_
