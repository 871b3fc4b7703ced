// The most memory the process has held. This file's external interface is
// just peak_memory_bytes.
#ifndef RELCALC_PEAK_MEMORY_H_
#define RELCALC_PEAK_MEMORY_H_

#include <cstdint>

namespace relcalc {

// The process's peak resident memory so far, in bytes; 0 when the system
// does not tell.
std::uint64_t peak_memory_bytes();

}  // namespace relcalc

#endif  // RELCALC_PEAK_MEMORY_H_
