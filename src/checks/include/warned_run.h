// A run with the findings of --warn, handed out in two batches: those of the
// text once the input is read, before any rule runs, and those of the
// evaluation once every rule has run, before any derived table is written.
// This file's external interface is warn_batch and warn_watch.
#ifndef RELCALC_WARNED_RUN_H_
#define RELCALC_WARNED_RUN_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "evaluation_checks.h"
#include "input_checks.h"
#include "run_watch.h"

namespace relcalc {

// The two batches of a warned run.
enum class warn_batch { text, evaluation };

// Watches a run and finds what --warn finds: the text's findings from every
// line as it is read, finished once the input is read, and the evaluation's
// once every rule has run. Invariant: reports_[k] is the report of rule line
// k, for the rules run so far.
class warn_watch : public run_watch {
 public:
  static constexpr bool kLines = true;
  static constexpr bool kEmptySets = true;

  // What is done with a batch: its findings are in `found` (diagnostics.h
  // hands them out and ends the batch); false ends the run there, with
  // nothing more written.
  using batch_sink = std::function<bool(diagnostics& found, warn_batch batch)>;

  // Finds what `options` lets through and hands each batch to `sink`.
  warn_watch(finding_options options, batch_sink sink)
      : found_(std::move(options)), checker_(found_), sink_(std::move(sink)) {}
  warn_watch(const warn_watch&) = delete;
  warn_watch& operator=(const warn_watch&) = delete;

  // The findings of every batch so far; those not handed out yet.
  diagnostics& found() { return found_; }
  // The rule lines read; rules()[k] is line k + 1.
  const std::vector<std::string>& rules() const { return checker_.rules(); }
  // What each rule line run so far did, in order.
  const std::vector<rule_report>& reports() const { return reports_; }

  void line_read(std::string_view line) { checker_.add_line(line); }
  bool input_read(const run_state& state);
  void rule_ends(rule_result& result, const run_state& state) {
    reports_.push_back(report_of(result, state.store));
  }
  bool rules_ended(run_state& state);

 private:
  diagnostics found_;
  input_checker checker_;
  batch_sink sink_;
  std::vector<rule_report> reports_;
};

}  // namespace relcalc

#endif  // RELCALC_WARNED_RUN_H_
