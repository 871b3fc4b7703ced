// How many processors this process may run on: the ones its affinity mask
// allows, fewer where a cgroup's CPU quota allows less. This file's external
// interface is usable_cpus and cpus_under_quota.
#ifndef RELCALC_CPU_COUNT_H_
#define RELCALC_CPU_COUNT_H_

#include <string_view>

namespace relcalc {

// The processors this process may use: the affinity mask's count (or the
// online processors where there is no affinity call), lowered to the CPU
// quota of its cgroup and of every cgroup above it; a file of /proc or of the
// cgroups that cannot be read lowers nothing. At least 1.
unsigned usable_cpus();

// `cpus` lowered to the quota a cgroup's cpu.max file gives ("max 100000",
// or "QUOTA PERIOD" in microseconds: QUOTA / PERIOD processors, rounded up);
// `cpus` for text that is not such a line.
unsigned cpus_under_quota(std::string_view cpu_max, unsigned cpus);

}  // namespace relcalc

#endif  // RELCALC_CPU_COUNT_H_
