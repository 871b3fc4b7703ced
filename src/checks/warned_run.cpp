// The two moments of a warned run: the text's checks finished once the input
// is read, the evaluation's findings once the rules have run. This file's
// external interface is just warn_watch (warned_run.h).
#include "warned_run.h"

namespace relcalc {

bool warn_watch::input_read(const run_state& /*state*/) {
  checker_.finish();
  return sink_(found_, warn_batch::text);
}

bool warn_watch::rules_ended(run_state& /*state*/) {
  check_evaluation(checker_.rules(), reports_, checker_.foreseen(), found_);
  return sink_(found_, warn_batch::evaluation);
}

}  // namespace relcalc
