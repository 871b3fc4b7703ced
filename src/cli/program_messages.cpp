/*
 * Writes a program's messages to standard error and turns paths into text that a shell reads back
 * as the same name. The message methods print what they are given without quoting it, so a path
 * has to pass through shown_path, shown_input or shown_output first. Write failures are not
 * reported by the message methods themselves; they stay in the stream's error flag until
 * all_written looks at it.
 */
#include "program_messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace relcalc {

namespace {

constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Whether `c` stands in a name unquoted: `first` when it is the name's first
// character, of a name of `size` characters. Bytes from 0x80 on stand as
// they are, which shows a UTF-8 name as written.
bool is_plain_name_char(char c, bool first, std::size_t size) {
  // Tested before isalnum, so that the locale has no say over these bytes.
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  if (std::isalnum(static_cast<unsigned char>(c)) != 0) return true;
  switch (c) {
    case '%':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '@':
    case ']':
    case '_':
      return true;
    case '#':
    // Special to a shell only at the start of a word: "a#b" stays plain, "#a" is quoted.
    case '~':
      return !first;
    case '{':
    case '}':
      return size > 1;
    default:
      return false;
  }
}

// A control character as the shell's $'...' writes it: \n, \t, or octal.
std::string escaped_control(char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    default:
      break;
  }
  // Holds the backslash, three octal digits and the ending NUL: 0x1b becomes \033.
  char octal[5];
  std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
  return octal;
}

}  // namespace

void program_messages::say(std::string_view message, std::string_view more) const {
  std::fputs(program_, stderr);
  std::fputs(": ", stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fwrite(more.data(), 1, more.size(), stderr);
}

void program_messages::report(std::string_view where, std::string_view text) const {
  // A string_view need not end in NUL, so each length is passed as the precision, which has to be
  // an int.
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

bool program_messages::all_written() const {
  // The error flag is sticky, so a message lost earlier still counts when this flush succeeds.
  return std::fflush(stderr) == 0 && std::ferror(stderr) == 0;
}

int program_messages::printed(const standard_streams& closed) const {
  if (closed.output_closed) return fail(kStandardOutput, std::strerror(EBADF));
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // The flag may stem from an earlier write while the flush succeeded, leaving errno 0; EIO then
  // stands in as the reason.
  return fail(kStandardOutput, std::strerror(errno != 0 ? errno : EIO));
}

std::string version_text(std::string_view program) {
  std::string text(program);
  text += " " RELCALC_VERSION
          "\n"
          "Copyright (C) 2026 the relcalc developers.\n"
          "License MIT: <https://opensource.org/licenses/MIT>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n"
          "\n"
          "Written by the relcalc developers.\n";
  return text;
}

std::string shown_path(const std::string& path) {
  // An empty name starts as not plain, skips the loop and comes out as ''.
  bool plain = !path.empty();
  for (std::size_t i = 0; plain && i < path.size(); ++i)
    plain = is_plain_name_char(path[i], i == 0, path.size());
  if (plain) return path;
  const bool control = std::any_of(path.begin(), path.end(), is_control);
  // Double quotes serve only where nothing inside them stays special: it's becomes "it's", but
  // it's $5 becomes 'it'\''s $5'.
  if (!control && path.find('\'') != std::string::npos &&
      path.find_first_of("\"$`\\!") == std::string::npos)
    return '"' + path + '"';
  std::string shown = "'";
  for (char c : path) {
    if (c == '\'') {
      shown += "'\\''";
    } else if (is_control(c)) {
      // Closes the single quotes, writes the character in $'...' and opens them again, so a, tab,
      // b gives 'a'$'\t''b'.
      shown += "'$'";
      shown += escaped_control(c);
      shown += "''";
    } else {
      shown += c;
    }
  }
  return shown + "'";
}

std::string shown_input(const std::string& path) {
  return path == "-" ? kStandardInput : shown_path(path);
}

std::string shown_output(const std::string& path) {
  return path == "-" ? kStandardOutput : shown_path(path);
}

}  // namespace relcalc
