// Findings about an input, in the form that editors and CI read:
// FILE:LINE:COLUMN: warning: MESSAGE [-WNAME], optionally followed by an
// indented note, and the words that messages share. This file's external
// interface is diagnostic, finding_options, diagnostics, quote, count_of,
// blank_name and apostrophe_note.
#ifndef RELCALC_DIAGNOSTICS_H_
#define RELCALC_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

// Which findings are reported, and how many of one kind a batch shows.
struct finding_options {
  std::unordered_set<std::string> silenced;  // names without the "-W"
  std::size_t max_per_kind = 20;             // 0: no limit
};

// The findings of one input, handed out in batches, each in input order.
// Memory stays bounded: of each kind, a batch keeps only the first
// max_per_kind findings in input order and counts the others. Invariant:
// kinds_[name].kept is a heap whose front is the kept finding that comes last
// in input order; findings at the same place keep the order in which they
// were added.
class diagnostics {
 public:
  explicit diagnostics(finding_options options = {}) : options_(std::move(options)) {}

  // Adds a finding; a silenced one only marks its line.
  void add(diagnostic d);
  // Adds a finding at `line`, byte offset `offset` of that line (from 0).
  void add(std::size_t line, std::size_t offset, std::string_view name, std::string message,
           std::string note = {});

  // The findings reported so far, in every batch; silenced ones do not count.
  std::size_t count() const { return count_; }
  // True when a finding, silenced or not, stands on `line`.
  bool has_finding_on(std::size_t line) const { return line < lines_.size() && lines_[line]; }

  // The current batch's kept findings, in input order.
  std::vector<diagnostic> batch() const;
  // The kinds of the current batch that had more findings than it keeps,
  // each with the number beyond the kept ones, in the order of their first
  // finding.
  std::vector<std::pair<std::string, std::size_t>> batch_more() const;
  // The current batch as text: its kept findings in input order, one line
  // each (and one per note), with the input named `input_name`, then a line
  // "... and N more like this [-WNAME]" for each kind that had more. Ends
  // the batch.
  std::string take_text(std::string_view input_name);
  // Writes take_text()'s text to `to`, a finding at a time, and flushes it;
  // false when `to` did not take all of it. Ends the batch.
  bool write(std::string_view input_name, std::FILE* to);

 private:
  // A kept finding and its place in the order of input and of adding.
  struct kept_finding {
    diagnostic d;
    std::size_t added = 0;
  };
  // The findings of one kind in the current batch.
  struct kind_batch {
    std::vector<kept_finding> kept;
    std::size_t more = 0;  // found beyond the kept ones
  };

  static bool comes_before(const kept_finding& a, const kept_finding& b);
  std::vector<kept_finding> sorted_batch() const;
  std::vector<std::pair<std::string, std::size_t>> more_of(
      const std::vector<kept_finding>& sorted) const;
  template <typename Write>
  void take_batch(std::string_view input_name, Write&& write);

  finding_options options_;
  std::unordered_map<std::string, kind_batch> kinds_;
  std::size_t added_ = 0;
  std::size_t count_ = 0;
  std::vector<bool> lines_;
};

// `text` as a message quotes it: in single quotes, or in double quotes when it
// holds a single quote, with control characters escaped (\r, \t, \x01).
std::string quote(std::string_view text);

// "1 column", "2 columns": `n` and the word that goes with it.
std::string count_of(std::size_t n, const char* one, const char* many);

// What a message calls the blank byte `c`: "space" or "tab".
const char* blank_name(char c);

// For `text`, a quoted value meant to hold apostrophes, such as 'o'hara',
// the note that tells how to write it; empty unless each quote within it
// stands between two letters.
std::string apostrophe_note(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_DIAGNOSTICS_H_
