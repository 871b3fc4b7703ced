// Copying extended attributes with the Linux calls; elsewhere a file has
// none that this build can see. This file's external interface is
// copy_attributes (file_attributes.h).
#include "file_attributes.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace relcalc {

namespace {

#ifdef __linux__
// Reads into `buffer` what `read(data, size)` gives, growing it while the
// system says it is too small; false on any other failure.
template <typename Read>
bool read_sized(std::vector<char>& buffer, Read read) {
  for (;;) {
    ssize_t n = read(nullptr, 0);
    if (n < 0) return false;
    buffer.resize(static_cast<std::size_t>(n));
    if (n == 0) return true;
    n = read(buffer.data(), buffer.size());
    if (n >= 0) {
      buffer.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}
#endif

}  // namespace

#ifdef __linux__
bool copy_attributes(const std::string& from, int to) {
  std::vector<char> names;
  if (!read_sized(names, [&](char* data, std::size_t size) {
        return llistxattr(from.c_str(), data, size);
      }))
    return errno == ENOTSUP;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!read_sized(value, [&](char* data, std::size_t size) {
          return lgetxattr(from.c_str(), name, data, size);
        }))
      return false;
    if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}
#else
bool copy_attributes(const std::string&, int) { return true; }
#endif

}  // namespace relcalc
