// How relcalc's programs tell their users what went wrong, on standard
// error: a file that fails as "PROGRAM: PATH: reason", a wrong command line
// followed by the Try line, and "-" by the name of the standard stream it
// stands for, and a file name quoted where a shell would misread it; and what
// each prints for --version. This file's external interface is
// program_messages, version_text, shown_path, shown_input and shown_output.
#ifndef RELCALC_PROGRAM_MESSAGES_H_
#define RELCALC_PROGRAM_MESSAGES_H_

#include <string>
#include <string_view>

#include "standard_streams.h"

namespace relcalc {

// The messages of one program. Invariant: `program` is the name every
// message begins with, and outlives this value.
class program_messages {
 public:
  explicit program_messages(const char* program) : program_(program) {}

  // Prints "PROGRAM: MESSAGE" on a line, then `more` as it stands (lines
  // of notes, each with its line end).
  void say(std::string_view message, std::string_view more = {}) const;
  // Prints "PROGRAM: WHERE: TEXT", a report that is no failure.
  void report(std::string_view where, std::string_view text) const;
  // Prints "PROGRAM: WHERE: REASON"; returns the exit status 1.
  int fail(std::string_view where, std::string_view reason) const;
  // Prints "PROGRAM: MESSAGE" and the Try line; returns the exit status 2.
  int usage_error(std::string_view message) const;
  // True when every message so far reached standard error: a run whose
  // messages or findings were lost fails before its output is replaced.
  bool all_written() const;
  // The exit status after printing to standard output: 0, or 1 with a
  // message when standard output was closed at start-up (`closed`) or the
  // printing failed.
  int printed(const standard_streams& closed) const;

 private:
  const char* program_;
};

// The text of --version for `program`, in the GNU layout: the name and
// version, the copyright, licence and warranty lines, and the authors.
std::string version_text(std::string_view program);

// A file name as messages show it: as it stands where a shell would read it
// so, else quoted as coreutils quote it: 'a b', '' for the empty name, "it's"
// for a name that holds a quote, and a control character as in
// 'a'$'\n''b'.
std::string shown_path(const std::string& path);
// A path as messages show an input: "-" as "standard input".
std::string shown_input(const std::string& path);
// A path as messages show an output: "-" as "standard output".
std::string shown_output(const std::string& path);

}  // namespace relcalc

#endif  // RELCALC_PROGRAM_MESSAGES_H_
