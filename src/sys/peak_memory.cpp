// The peak resident memory, from getrusage. This file's external interface
// is just peak_memory_bytes (peak_memory.h).
#include "peak_memory.h"

#include <sys/resource.h>

namespace relcalc {

std::uint64_t peak_memory_bytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0) return 0;
  // Linux counts ru_maxrss in kibibytes.
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace relcalc
