// The message of a copy that reached --max-spool. This file's external
// interface is spool_limit_reason (spool_limit.h).
#include "spool_limit.h"

namespace relcalc {

std::string spool_limit_reason(std::uint64_t limit) {
  return "larger than the " + std::to_string(limit) +
         " bytes that its temporary copy in $TMPDIR may take; nothing was written (see "
         "--max-spool)";
}

}  // namespace relcalc
