// The run of a document in the background and what it leaves. This file's
// external interface is evaluate_text and background_run (run_results.h).
#include "run_results.h"

#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"
#include "stats_watch.h"
#include "warned_run.h"

namespace relcalc {

namespace {

// Thrown by a watcher to end a run that was cancelled.
struct run_cancelled {};

// Keeps the derived tables' first rows, and ends the run, cancelled or not,
// before anything is written; what each rule appended and its time are the
// stats watcher's.
class results_watch : public run_watch {
 public:
  // Watches for `results`, ending the run once `cancelled` is set; both
  // outlive the watcher.
  results_watch(const std::atomic<bool>& cancelled, run_results& results)
      : cancelled_(cancelled), results_(results) {}

  // Ends a cancelled run.
  void rule_begins(std::size_t /*k*/) {
    if (cancelled_.load(std::memory_order_relaxed)) throw run_cancelled{};
  }
  // Keeps the derived tables' rows and first rows; ends the run before
  // anything is ordered or written.
  bool rules_ended(run_state& state) {
    if (cancelled_.load(std::memory_order_relaxed)) throw run_cancelled{};
    for (const auto& [name, t] : state.index) {
      const table& rows = state.store[t];
      if (rows.is_base) continue;
      table_outcome& outcome = results_.tables[name];
      outcome.rows = rows.rows.size();
      for (std::size_t r = 0; r < rows.rows.size() && r < kFirstRows; ++r) {
        std::string line;
        for (std::size_t k = 0; k < rows.columns.size(); ++k) {
          if (k > 0) line += ',';
          line += rows.rows[r].value_or_empty(k);
        }
        outcome.first_rows.push_back(std::move(line));
      }
    }
    return false;
  }

 private:
  const std::atomic<bool>& cancelled_;
  run_results& results_;
};

}  // namespace

bool evaluate_text(std::string_view text, const finding_options& options,
                   const std::atomic<bool>& cancelled, run_results& results) {
  line_reader in(text);
  output_buffer nowhere;
  warn_watch warned(options, [&results](diagnostics& found, warn_batch batch) {
    if (batch == warn_batch::evaluation) {
      results.findings = found.batch();
      results.more = found.batch_more();
    }
    found.take_text({});
    return true;
  });
  stats_watch costs;
  results_watch kept(cancelled, results);
  watch_pair<stats_watch, results_watch> timed{costs, kept};
  watch_pair<warn_watch, watch_pair<stats_watch, results_watch>> all{warned, timed};
  try {
    run(in, nowhere, 1, all);
  } catch (const run_cancelled&) {
    run_parts::end_run();
    return false;
  }
  const run_stats& spent = costs.stats();
  for (std::size_t k = 0; k < spent.rules.size(); ++k)
    if (spent.rules[k].is_rule)
      results.rules.push_back({k, spent.rules[k].rows, spent.rule_seconds[k]});
  return true;
}

void background_run::start(std::string text, std::int64_t version, finding_options options,
                           results_sink sink) {
  cancel();
  reap();
  one_run next{
      std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false), {}};
  next.thread = std::thread([text = std::move(text), version, options = std::move(options),
                             sink = std::move(sink), cancelled = next.cancelled, done = next.done] {
    run_results results;
    results.version = version;
    bool ended = false;
    try {
      ended = evaluate_text(text, options, *cancelled, results);
    } catch (const std::exception&) {
      // A run that ran out of memory leaves no results.
      run_parts::end_run();
    }
    if (ended && !cancelled->load()) sink(std::move(results));
    done->store(true);
  });
  runs_.push_back(std::move(next));
}

void background_run::cancel() {
  if (!runs_.empty()) runs_.back().cancelled->store(true);
}

void background_run::reap() {
  std::erase_if(runs_, [](one_run& r) {
    if (!r.done->load()) return false;
    r.thread.join();
    return true;
  });
}

background_run::~background_run() {
  cancel();
  for (one_run& r : runs_) r.thread.join();
}

}  // namespace relcalc
