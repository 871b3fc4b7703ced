// Freed memory given back to the system. This file's external interface is
// just give_back_freed_blocks (freed_memory.h).
//
// Why. glibc's allocator maps large blocks apart and unmaps them when they
// are freed, but each such free raises the size from which it does so, up
// to 32 MiB: once a table's buffers have been freed, the next blocks of up
// to that size come from its heap, where what is freed stays resident and
// the next phase's arrays, of other sizes, seldom fit. Fixing the size
// keeps every large block apart, and a block kept apart grows by realloc
// through mremap, without a copy (growing_buffer.h). Measured
// (bench/README.md): the 10^6-row self-join's peak 173.7 MB without, 126 MB
// with blocks of 128 KiB apart. Fresh pages fault where a freed block's
// would have been reused: up to 3 % more processor time on a run that frees
// and allocates again (the 10^6-row filter), which the row stores' growth
// without copies more than makes up.
#include "freed_memory.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace relcalc {

void give_back_freed_blocks(std::size_t bytes) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes < INT_MAX ? bytes : INT_MAX));
#else
  static_cast<void>(bytes);
#endif
}

}  // namespace relcalc
