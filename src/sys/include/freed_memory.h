// Freed memory given back to the system. This file's external interface is
// just give_back_freed_blocks.
#ifndef RELCALC_FREED_MEMORY_H_
#define RELCALC_FREED_MEMORY_H_

#include <cstddef>

namespace relcalc {

// Makes the allocator take every block of `bytes` or more straight from the
// system and give it back as soon as it is freed, from now on; where the
// allocator has no such setting, does nothing.
void give_back_freed_blocks(std::size_t bytes);

}  // namespace relcalc

#endif  // RELCALC_FREED_MEMORY_H_
