// Counting the processors this process may use, from its affinity mask and
// its cgroup's CPU quota, and those of them that other work leaves idle.
// This file's external interface is usable_cpus, idle_cpus, cpus_under_quota
// and cpus_left_idle (cpu_count.h).
#include "cpu_count.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace relcalc {

namespace {

// The processors the affinity mask allows, or the online ones.
unsigned scheduler_cpus() {
#ifdef CPU_COUNT
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

// The text of the file at `path`; "" where it cannot be opened, or where a
// read fails, as the callers then count no limit.
std::string file_text(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) text.clear();
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// The lines of `text`.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, nl));
    text.remove_prefix(std::min(nl + 1, text.size()));
  }
  return lines;
}

// Where the cgroup v2 hierarchy is mounted ("/sys/fs/cgroup", or
// "/sys/fs/cgroup/unified" beside v1), or "" where it is not.
std::string cgroup2_mount() {
  const std::string text = file_text("/proc/self/mountinfo");
  for (std::string_view line : lines_of(text)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS... - TYPE SOURCE ...
    const std::size_t dash = line.find(" - cgroup2 ");
    if (dash == std::string_view::npos) continue;
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string_view::npos; ++field)
      at = line.find(' ', at + 1);
    if (at == std::string_view::npos || at >= dash) continue;
    const std::size_t end = line.find(' ', at + 1);
    return std::string(line.substr(at + 1, end - at - 1));
  }
  return "";
}

// This process's cgroup in the v2 hierarchy ("/a/b" from the line "0::/a/b"
// of /proc/self/cgroup), or "" where it has none.
std::string own_cgroup() {
  const std::string text = file_text("/proc/self/cgroup");
  for (std::string_view line : lines_of(text))
    if (line.substr(0, 4) == "0::/") return std::string(line.substr(3));
  return "";
}

}  // namespace

unsigned cpus_under_quota(std::string_view cpu_max, unsigned cpus) {
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return cpus;
  std::string_view quota_text = cpu_max.substr(0, space);
  std::string_view period_text = cpu_max.substr(space + 1);
  while (!period_text.empty() && (period_text.back() == '\n' || period_text.back() == ' '))
    period_text.remove_suffix(1);
  std::uint64_t quota = 0, period = 0;
  auto read = [](std::string_view text, std::uint64_t& n) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size();
  };
  if (quota_text == "max" || !read(quota_text, quota) || !read(period_text, period) ||
      period == 0 || quota == 0)
    return cpus;
  const std::uint64_t allowed = (quota + period - 1) / period;
  return static_cast<unsigned>(std::min<std::uint64_t>(cpus, allowed));
}

unsigned cpus_left_idle(std::string_view loadavg, unsigned online, unsigned cpus) {
  // The fourth field, RUNNABLE/TASKS.
  std::size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    const std::size_t space = loadavg.find(' ', start);
    if (space == std::string_view::npos) return cpus;
    start = space + 1;
  }
  const std::string_view rest = loadavg.substr(start);
  unsigned runnable = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), runnable);
  if (error != std::errc() || end == rest.data() + rest.size() || *end != '/' || runnable == 0)
    return cpus;
  const unsigned others = runnable - 1;
  const unsigned idle = online > others ? online - others : 1;
  return std::max(1u, std::min(cpus, idle));
}

unsigned idle_cpus() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  const unsigned cpus = usable_cpus();
  if (online <= 0) return cpus;
  return cpus_left_idle(file_text("/proc/loadavg"), static_cast<unsigned>(online), cpus);
}

unsigned usable_cpus() {
  unsigned cpus = scheduler_cpus();
  const std::string mount = cgroup2_mount();
  std::string group = own_cgroup();
  if (mount.empty() || group.empty()) return cpus;
  for (;;) {
    cpus = cpus_under_quota(file_text(mount + group + "/cpu.max"), cpus);
    if (group == "/" || group.empty()) break;
    std::size_t slash = group.rfind('/');
    group = slash == 0 ? "/" : group.substr(0, slash);
  }
  return std::max(cpus, 1u);
}

}  // namespace relcalc
