// The command line split into options and operands the GNU way, and the
// option list of --help. This file's external interface is option_spec,
// option_parser and option_help.
#ifndef RELCALC_OPTION_PARSER_H_
#define RELCALC_OPTION_PARSER_H_

#include <span>
#include <string>
#include <vector>

namespace relcalc {

// Whether an option takes an argument.
enum class argument_kind {
  none,      // --name, -n
  required,  // --name=ARG, --name ARG, -nARG, -n ARG
  optional,  // --name, --name=ARG, -n, -nARG
};

// One option of a program's table of options.
// Invariant: long_name or short_name is set; argument_name is set unless
// argument is argument_kind::none.
struct option_spec {
  const char* long_name;      // without the leading "--"; nullptr if none
  char short_name;            // '\0' if none
  argument_kind argument;     // whether the option takes an argument
  const char* argument_name;  // the argument as --help shows it, e.g. "N"
  const char* help;           // the description; '\n' starts another line
};

// Reads a command line as getopt_long does: options and operands in any
// order, "--" ends the options, "-" is an operand, short options may be
// clustered ("-ab"), a long option may be abbreviated to any prefix that
// names it alone, and its argument follows "=" or comes as the next word.
// Invariant: next_ is the index of the next argument to read; cluster_ holds
// the short options of the current argument not yet read.
class option_parser {
 public:
  // Returned by next() when no option is left.
  static constexpr int kEnd = -1;
  // Returned by next() for a wrong option; error() says what is wrong.
  static constexpr int kError = -2;

  // Reads `argv[1]` to `argv[argc - 1]` against `options`; both must outlive
  // the parser.
  option_parser(std::span<const option_spec> options, int argc, const char* const* argv);

  // Reads the next option and returns its index in the table, or kEnd, or
  // kError. After kEnd or kError every later call returns the same.
  int next();

  // True when the option last read was given an argument.
  bool has_argument() const { return has_argument_; }
  // The argument of the option last read, or "".
  const std::string& argument() const { return argument_; }
  // What is wrong with the command line after kError, in the form
  // "invalid option -- 'x'" (without the program's name).
  const std::string& error() const { return error_; }
  // The operands in the order given; complete once next() returned kEnd.
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  int read_long(const std::string& word);
  int read_short();
  int fail(std::string message);

  std::span<const option_spec> options_;
  int argc_;
  const char* const* argv_;
  int next_ = 1;
  std::string cluster_;
  int done_ = 0;  // kEnd or kError once reached, else 0
  bool has_argument_ = false;
  std::string argument_;
  std::string error_;
  std::vector<std::string> operands_;
};

// The "Options:" list of --help for `options`: one option per line in table
// order, "  -h, --help" or "      --version", descriptions in one column.
std::string option_help(std::span<const option_spec> options);

}  // namespace relcalc

#endif  // RELCALC_OPTION_PARSER_H_
