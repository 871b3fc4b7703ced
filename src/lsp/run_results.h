// The results of the last run of a document, as the editor shows them: what
// each rule appended and how long it took, the rows and first rows of each
// derived table, and the findings that only the evaluation shows (those of
// relcalc --warn's second batch). The run goes on a thread of its own and
// stops at the next rule once it is cancelled. This file's external
// interface is rule_outcome, table_outcome, run_results, evaluate_text and
// background_run.
#ifndef RELCALC_RUN_RESULTS_H_
#define RELCALC_RUN_RESULTS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnostics.h"

namespace relcalc {

// What one rule line did in the run. Invariant: line counts from 0.
struct rule_outcome {
  std::size_t line = 0;
  std::size_t rows = 0;  // the rows it appended
  double seconds = 0;
};

// A derived table once every rule has run: its rows, and the first of them
// in the order they were derived, each as its row line.
struct table_outcome {
  std::size_t rows = 0;
  std::vector<std::string> first_rows;
};

// The results of one run of a document's text.
struct run_results {
  std::int64_t version = 0;  // of the text that ran
  std::vector<rule_outcome> rules;
  std::unordered_map<std::string, table_outcome> tables;  // by name
  std::vector<diagnostic> findings;                       // the evaluation's, in input order
  std::vector<std::pair<std::string, std::size_t>> more;  // kinds with more than those shown
};

// The rows of a derived table that its results keep.
inline constexpr std::size_t kFirstRows = 5;

// Runs `text`, with the evaluation's findings that `options` lets through,
// into `results`; false, with `results` partly made, when `cancelled` was
// set before the run ended.
bool evaluate_text(std::string_view text, const finding_options& options,
                   const std::atomic<bool>& cancelled, run_results& results);

// Runs on threads of their own, the last one started uncancelled. A
// cancelled run goes on to the end of its current rule without holding up
// whoever cancelled it. Invariant: runs_.back(), if any, is the last run
// started; every run before it is cancelled.
class background_run {
 public:
  // What is done with the results of a run that ended uncancelled, on the
  // run's thread.
  using results_sink = std::function<void(run_results)>;

  background_run() = default;
  background_run(const background_run&) = delete;
  background_run& operator=(const background_run&) = delete;
  // Cancels every run and waits for them to stop.
  ~background_run();

  // Cancels the current run, if any, and runs `text`, version `version`, on
  // a new thread, handing its results to `sink`.
  void start(std::string text, std::int64_t version, finding_options options, results_sink sink);
  // Cancels the current run, if any, without waiting for it.
  void cancel();

 private:
  // One run's thread and its flags.
  struct one_run {
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };
  // Joins the cancelled runs that have stopped.
  void reap();

  std::vector<one_run> runs_;
};

}  // namespace relcalc

#endif  // RELCALC_RUN_RESULTS_H_
