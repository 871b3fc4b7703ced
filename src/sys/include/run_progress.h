// How far a run has come, as its phases record it for a progress line: the
// phase, the rule being evaluated, the rows derived, and the table being
// ordered with the exchange passes done. This file's external interface is
// run_phase, run_progress and current_progress.
#ifndef RELCALC_RUN_PROGRESS_H_
#define RELCALC_RUN_PROGRESS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace relcalc {

// The phases of a run, as a progress line names them.
enum class run_phase : int { idle, reading, rules, ordering };

// How far the run has come. The run's threads record it with relaxed stores,
// which cost next to nothing whether or not anyone reads them; a reporter
// reads it from its own thread. Invariant: table_name is read and written
// only under name_mutex; tables counts the tables begun, so that a reader
// sees when a new one begins.
struct run_progress {
  // A rule's derived rows are counted in steps of this many while it runs,
  // and the rest when it ends.
  static constexpr std::uint64_t kRowsStep = 4096;

  std::atomic<run_phase> phase{run_phase::idle};
  std::atomic<std::size_t> rule{0};   // the rule being evaluated, from 1
  std::atomic<std::size_t> rules{0};  // the rule lines of the input
  std::atomic<std::uint64_t> rows_derived{0};
  std::atomic<std::uint64_t> tables{0};
  std::atomic<std::uint64_t> table_rows{0};      // the rows of the table being ordered
  std::atomic<std::uint64_t> passes_done{0};     // its exchange passes done
  std::atomic<std::uint64_t> exchanges_done{0};  // the exchanges those passes made
  // The positions its passes have carried their champions over, counted
  // block by block, so that the work done shows between the ends of groups
  // of passes.
  std::atomic<std::uint64_t> positions_done{0};
  std::mutex name_mutex;
  std::string table_name;

  // Records that the rows of table `name`, `rows` of them, are being ordered.
  void begin_table(std::string_view name, std::uint64_t rows) {
    {
      std::lock_guard<std::mutex> lock(name_mutex);
      table_name.assign(name);
    }
    table_rows.store(rows, std::memory_order_relaxed);
    passes_done.store(0, std::memory_order_relaxed);
    exchanges_done.store(0, std::memory_order_relaxed);
    positions_done.store(0, std::memory_order_relaxed);
    tables.fetch_add(1, std::memory_order_relaxed);
    phase.store(run_phase::ordering, std::memory_order_relaxed);
  }
};

// The progress of the run in this process: one record for the process, so
// that the phases (run, evaluation, enumeration, the result phase and the
// exchange ordering's passes) record into it without being handed it; the
// front end hands it to the progress_reporter that shows it.
inline run_progress& current_progress() {
  static run_progress progress;
  return progress;
}

}  // namespace relcalc

#endif  // RELCALC_RUN_PROGRESS_H_
