#include "program_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace relcalc {

namespace {

constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";

}  // namespace

void program_messages::report(std::string_view where, std::string_view text) const {
  std::fprintf(stderr, "%s: %.*s: %.*s\n", program_, static_cast<int>(where.size()), where.data(),
               static_cast<int>(text.size()), text.data());
}

int program_messages::fail(std::string_view where, std::string_view reason) const {
  report(where, reason);
  return 1;
}

int program_messages::usage_error(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\nTry '%s --help' for more information.\n", program_,
               static_cast<int>(message.size()), message.data(), program_);
  return 2;
}

int program_messages::printed(const standard_streams& closed) const {
  if (closed.output_closed) return fail(kStandardOutput, std::strerror(EBADF));
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return fail(kStandardOutput, std::strerror(errno != 0 ? errno : EIO));
}

std::string shown_input(const std::string& path) { return path == "-" ? kStandardInput : path; }

std::string shown_output(const std::string& path) { return path == "-" ? kStandardOutput : path; }

}  // namespace relcalc
