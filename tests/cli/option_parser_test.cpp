/*
 * Checks that option_parser reads a command line as getopt_long does, and that option_help lays
 * out the same table of options as text. parse() runs a parser to its end and writes what it saw
 * as one line, so a case is just a list of arguments and the expected line. next() gives an
 * option's index in the table until a negative value ends the reading, and only then are the
 * operands or the error asked for.
 */
#include "option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relcalc {
namespace {

// A table with every kind of option, and two long names sharing a prefix.
constexpr option_spec kOptions[] = {
    {"help", 'h', argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', argument_kind::none, nullptr, "output version information and exit"},
    {"parallel", 'j', argument_kind::required, "N", "use N threads"},
    {"progress", '\0', argument_kind::none, nullptr, "show progress"},
    {"warn", 'W', argument_kind::optional, "LIST", "warn about LIST\nor about everything"},
};

// Everything the parser reads from `args`, as one line: each option by its
// table name with "=ARG" if it got one, then "| OPERAND..." or "! ERROR".
std::string parse(std::vector<const char*> args) {
  // Takes the program's place at index 0, so that the cases list only what follows it. The vector
  // has to stay unchanged from here on, because the parser is given its data pointer.
  args.insert(args.begin(), "relcalc");
  option_parser parser(kOptions, static_cast<int>(args.size()), args.data());
  std::string seen;
  for (int id; (id = parser.next()) >= 0;) {
    // The table's name is written, however the option was spelled: -h and --he both give "help".
    seen += kOptions[id].long_name;
    // Tells an empty argument from none: "--parallel=" gives "parallel=", a bare "--warn" just
    // "warn".
    if (parser.has_argument()) seen += "=" + parser.argument();
    seen += ' ';
  }
  // The loop drops the value that ended it, so next() is asked again; this relies on an error
  // being returned repeatedly, which StopsAtTheFirstError checks.
  if (parser.next() == option_parser::kError) return seen + "! " + parser.error();
  seen += '|';
  for (const std::string& operand : parser.operands()) seen += ' ' + operand;
  return seen;
}

// A required argument is the next word even if it looks like an option, so "--parallel -h" gives
// "parallel=-h". An optional one must be attached: in "--warn x" the x is an operand.
TEST(OptionParser, ReadsTheCommandLineAsGetoptLong) {
  struct {
    std::vector<const char*> args;
    const char* seen;
  } cases[] = {
      {{}, "|"},
      {{"in", "out"}, "| in out"},
      {{"--help", "in", "out"}, "help | in out"},
      {{"in", "--help", "out"}, "help | in out"},
      {{"in", "out", "-h"}, "help | in out"},
      {{"-", "-"}, "| - -"},
      {{"--", "--help", "-h"}, "| --help -h"},
      {{"in", "--", "-", "--"}, "| in - --"},
      {{"-hh"}, "help help |"},
      {{"--he", "--vers", "--par=3"}, "help version parallel=3 |"},
      {{"--parallel", "4", "in"}, "parallel=4 | in"},
      {{"--parallel", "-h"}, "parallel=-h |"},
      {{"--parallel="}, "parallel= |"},
      {{"-j4", "-j", "5", "-hj6"}, "parallel=4 parallel=5 help parallel=6 |"},
      {{"--warn", "x"}, "warn | x"},
      {{"--warn=a,b", "-W", "-Wc"}, "warn=a,b warn warn=c |"},
      {{"--progress"}, "progress |"},
      {{"--pro"}, "progress |"},
      {{"--frob"}, "! unrecognized option '--frob'"},
      {{"--frob=1"}, "! unrecognized option '--frob=1'"},
      {{"-x", "in"}, "! invalid option -- 'x'"},
      {{"-hx", "--help"}, "help ! invalid option -- 'x'"},
      {{"--p"}, "! option '--p' is ambiguous; possibilities: '--parallel' '--progress'"},
      {{"--help=yes"}, "! option '--help' doesn't allow an argument"},
      {{"--he=yes"}, "! option '--help' doesn't allow an argument"},
      {{"--parallel"}, "! option '--parallel' requires an argument"},
      {{"in", "-j"}, "! option requires an argument -- 'j'"},
      {{"--help", "--frob"}, "help ! unrecognized option '--frob'"},
  };
  for (const auto& c : cases) {
    std::string args;
    for (const char* a : c.args) args += std::string(" ") + a;
    EXPECT_EQ(parse(c.args), c.seen) << "args:" << args;
  }
}

TEST(OptionParser, StopsAtTheFirstError) {
  const char* args[] = {"relcalc", "--frob", "in", "out"};
  option_parser parser(kOptions, 4, args);
  EXPECT_EQ(parser.next(), option_parser::kError);
  EXPECT_EQ(parser.next(), option_parser::kError);
  // The words after the bad option aren't collected, so a caller can't mistake them for operands.
  EXPECT_TRUE(parser.operands().empty());
}

// The longest entry, --warn[=LIST], sets the column where the descriptions start, and a newline
// within a description continues at that column.
TEST(OptionHelp, ListsEveryOptionInOneColumn) {
  EXPECT_EQ(option_help(kOptions),
            "  -h, --help         display this help and exit\n"
            "      --version      output version information and exit\n"
            "  -j, --parallel=N   use N threads\n"
            "      --progress     show progress\n"
            "  -W, --warn[=LIST]  warn about LIST\n"
            "                     or about everything\n");
}

}  // namespace
}  // namespace relcalc
