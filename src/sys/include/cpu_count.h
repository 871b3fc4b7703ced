// How many processors this process may run on: the ones its affinity mask
// allows, fewer where a cgroup's CPU quota allows less, and how many of them
// other work leaves idle. This file's external interface is usable_cpus,
// idle_cpus, cpus_under_quota and cpus_left_idle.
#ifndef RELCALC_CPU_COUNT_H_
#define RELCALC_CPU_COUNT_H_

#include <string_view>

namespace relcalc {

// The processors this process may use: the affinity mask's count (or the
// online processors where there is no affinity call), lowered to the CPU
// quota of its cgroup and of every cgroup above it; a file of /proc or of the
// cgroups that cannot be read lowers nothing. At least 1.
unsigned usable_cpus();

// The usable processors (usable_cpus) that other work leaves idle now, by
// the tasks the system counts as runnable at this moment: at least 1, and
// all usable ones where that count cannot be read.
unsigned idle_cpus();

// `cpus` lowered to the `online` processors less the tasks that other work
// keeps runnable, by a /proc/loadavg line ("0.50 0.40 0.30 4/456 789": 4
// runnable, the calling thread among them); at least 1, and `cpus` for text
// that is not such a line.
unsigned cpus_left_idle(std::string_view loadavg, unsigned online, unsigned cpus);

// `cpus` lowered to the quota a cgroup's cpu.max file gives ("max 100000",
// or "QUOTA PERIOD" in microseconds: QUOTA / PERIOD processors, rounded up);
// `cpus` for text that is not such a line.
unsigned cpus_under_quota(std::string_view cpu_max, unsigned cpus);

}  // namespace relcalc

#endif  // RELCALC_CPU_COUNT_H_
