// Finding the guide from where the running program stands. This file's
// external interface is guide_path_for and guide_path (guide_path.h).
#include "guide_path.h"

#include <unistd.h>

#include <vector>

namespace relcalc {

std::string guide_path_for(std::string_view program,
                           const std::function<bool(const std::string&)>& readable) {
  const std::string_view bin_folder = "/" RELCALC_INSTALL_BINDIR "/";
  const std::size_t slash = program.rfind('/');
  if (slash != std::string_view::npos) {
    std::string_view folder = program.substr(0, slash + 1);
    if (folder.size() > bin_folder.size() && folder.ends_with(bin_folder)) {
      std::string installed(folder.substr(0, folder.size() - bin_folder.size()));
      installed += "/" RELCALC_INSTALL_DOCDIR "/language.md";
      if (readable(installed)) return installed;
    }
  }
  std::string source = RELCALC_SOURCE_DIR "/docs/language.md";
  if (readable(source)) return source;
  return RELCALC_INSTALL_FULL_DOCDIR "/language.md";
}

// /proc/self/exe is Linux's; without it, guide_path_for falls back on the
// source tree and the configured prefix, as for a program of unknown place.
std::string guide_path() {
  std::vector<char> link(4096);
  ssize_t n = readlink("/proc/self/exe", link.data(), link.size());
  std::string program = n > 0 && static_cast<std::size_t>(n) < link.size()
                            ? std::string(link.data(), static_cast<std::size_t>(n))
                            : std::string();
  return guide_path_for(program,
                        [](const std::string& path) { return access(path.c_str(), R_OK) == 0; });
}

}  // namespace relcalc
