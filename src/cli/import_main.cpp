// relcalc-import: converts a CSV or TSV file into one relcalc table block on
// standard output, and reports on standard error every change that the
// table text form forces on the data. This file's external interface is
// just main: relcalc-import's command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "files.h"
#include "import_names.h"
#include "import_table.h"
#include "option_parser.h"
#include "output_buffer.h"
#include "output_file.h"
#include "program_messages.h"
#include "rereadable_input.h"
#include "standard_streams.h"

namespace {

constexpr const char* kProgram = "relcalc-import";

// The options, in the order of option_id and of --help.
enum option_id { kTsv, kDelimiter, kHeader, kNoHeader, kName, kText, kNumber, kHelp, kVersion };
constexpr relcalc::option_spec kOptions[] = {
    {"tsv", '\0', relcalc::argument_kind::none, nullptr, "read tab-separated values (no quoting)"},
    {"delimiter", '\0', relcalc::argument_kind::required, "C",
     "CSV fields end at the character C instead of ','"},
    {"header", '\0', relcalc::argument_kind::none, nullptr,
     "the first record names the columns (the default)"},
    {"no-header", '\0', relcalc::argument_kind::none, nullptr,
     "the first record is data; the columns are c1, c2, ..."},
    {"name", '\0', relcalc::argument_kind::required, "NAME",
     "name the table NAME (default: FILE's base name\nwithout extension, made a name that rules "
     "can use)"},
    {"text", '\0', relcalc::argument_kind::required, "COLS", "write the columns COLS as text"},
    {"number", '\0', relcalc::argument_kind::required, "COLS",
     "write the columns COLS as numbers; a value that\nis no 32-bit decimal integer there is an "
     "error"},
    {"help", 'h', relcalc::argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', relcalc::argument_kind::none, nullptr, "output version information and exit"},
};

void usage() {
  std::fputs(
      "Usage: relcalc-import [OPTION]... [FILE]\n"
      "Convert the CSV file FILE into one relcalc table block on standard output:\n"
      "an empty line, the header line NAME(col,...) and one row line per record.\n"
      "With no FILE, or when FILE is -, read standard input.\n"
      "\n"
      "A column whose values are all 32-bit decimal integers is written as numbers,\n"
      "any other column as quoted text. What the table text form cannot hold is\n"
      "changed and reported on standard error: ' in text becomes \xE2\x80\x99, a line break\n"
      "in a field a space.\n"
      "\n"
      "Options:\n",
      stdout);
  std::fputs(relcalc::option_help(kOptions).c_str(), stdout);
  std::fputs(
      "\n"
      "COLS is a comma-separated list of column names or positions from 1.\n"
      "\n"
      "Exit status:\n"
      " 0  if OK, also when values were changed,\n"
      " 1  if the input is malformed or cannot be read (nothing is written then),\n"
      "    or the output cannot be written,\n"
      " 2  if the command line is wrong.\n"
      "\n"
      "Full documentation: the manual page relcalc-import(1), and the section\n"
      "\"Preparing data\" of the guide docs/language.md (installed in\n"
      "share/doc/relcalc).\n",
      stdout);
}

// The standard streams that were closed when relcalc-import started.
relcalc::standard_streams closed;

// What relcalc-import prints when something is wrong.
const relcalc::program_messages messages(kProgram);

// Splits a COLS list at its commas into `into`; false if an item is empty.
bool add_columns(const std::string& list, std::vector<std::string>& into) {
  std::string_view rest(list);
  for (;;) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    if (item.empty()) return false;
    into.emplace_back(item);
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

// What the command line asks for.
struct command {
  relcalc::csv_format format;
  relcalc::import_request request;
  std::string path = "-";
};

// Parses the command line into `cmd`. Returns -1 to go on, or the exit
// status to end with.
int parse_command_line(int argc, char** argv, command& cmd) {
  relcalc::option_parser options(kOptions, argc, argv);
  bool name_given = false;
  for (int id; (id = options.next()) != relcalc::option_parser::kEnd;) {
    const std::string& arg = options.argument();
    switch (id) {
      case kTsv:
        cmd.format = relcalc::csv_format{'\t', false};
        break;
      case kDelimiter:
        if (arg.size() != 1 || arg[0] == '"' || arg[0] == '\n' || arg[0] == '\r')
          return messages.usage_error(
              "--delimiter takes one character other than '\"' and line ends, not '" + arg + "'");
        cmd.format = relcalc::csv_format{arg[0], true};
        break;
      case kHeader:
      case kNoHeader:
        cmd.request.header = id == kHeader;
        break;
      case kName:
        if (!relcalc::is_table_name(arg))
          return messages.usage_error(
              "invalid table name '" + arg +
              "': a name is a lower-case letter followed by lower-case letters, "
              "digits and '_'");
        cmd.request.name = arg;
        name_given = true;
        break;
      case kText:
      case kNumber:
        if (!add_columns(arg, id == kText ? cmd.request.text_columns : cmd.request.number_columns))
          return messages.usage_error(std::string("--") + kOptions[id].long_name +
                                      ": empty column in '" + arg + "'");
        break;
      case kHelp:
        usage();
        return messages.printed(closed);
      case kVersion:
        std::printf("relcalc-import %s\n\nWritten by the relcalc developers.\n", RELCALC_VERSION);
        return messages.printed(closed);
      default:
        return messages.usage_error(options.error());
    }
  }
  const std::vector<std::string>& operands = options.operands();
  if (operands.size() > 1) return messages.usage_error("extra operand '" + operands[1] + "'");
  if (!operands.empty()) cmd.path = operands[0];
  if (!name_given) cmd.request.name = relcalc::table_name_for_path(cmd.path);
  return -1;
}

// Converts the input; returns the exit status.
int convert(const command& cmd) {
  const std::string shown = relcalc::shown_input(cmd.path);
  // A closed standard stream is on /dev/null now; reading or writing that
  // would pass for an empty input or a written block.
  if (cmd.path == "-" && closed.input_closed) return messages.fail(shown, std::strerror(EBADF));
  if (closed.output_closed) return messages.fail(relcalc::shown_output("-"), std::strerror(EBADF));
  int in_fd = relcalc::open_input(cmd.path);
  if (in_fd < 0) return messages.fail(shown, std::strerror(errno));
  if (relcalc::is_same_file(in_fd, "-"))
    return messages.fail(shown, "is the same file as standard output");
  relcalc::rereadable_input source;
  if (int err = source.take(in_fd); err != 0)
    return messages.fail(source.copy_failed() ? "temporary copy of " + shown : shown,
                         std::strerror(err));

  relcalc::table_plan plan;
  relcalc::import_error error;
  {
    relcalc::csv_reader in(source.fd(), cmd.format);
    if (!relcalc::plan_table(in, cmd.request, plan, error)) {
      if (error.command_line) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.message.c_str());
        return 2;
      }
      std::string where = shown;
      if (error.line != 0) where.append(":").append(std::to_string(error.line));
      return messages.fail(where, error.message);
    }
  }
  if (int err = source.rewind(); err != 0) return messages.fail(shown, std::strerror(err));
  relcalc::csv_reader in(source.fd(), cmd.format);
  relcalc::output_buffer out(STDOUT_FILENO);
  bool same = relcalc::write_table_block(in, plan, out);
  out.flush();
  if (in.read_error() != 0) return messages.fail(shown, std::strerror(in.read_error()));
  if (!same) return messages.fail(shown, "changed while it was read");
  if (out.error() != 0)
    return messages.fail(relcalc::shown_output("-"), std::strerror(out.error()));
  for (std::size_t k = 0; k < relcalc::kChangeKinds; ++k) {
    const relcalc::change_tally& tally = plan.changes[k];
    if (tally.total == 0) continue;
    std::fprintf(stderr, "%s: %s:%llu: %s\n", kProgram, shown.c_str(),
                 static_cast<unsigned long long>(tally.first_line),
                 relcalc::describe_change(static_cast<relcalc::change_kind>(k), tally).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!relcalc::reopen_closed_streams(closed))
    return messages.fail("/dev/null", std::strerror(errno));
  command cmd;
  if (int status = parse_command_line(argc, argv, cmd); status >= 0) return status;
  try {
    return convert(cmd);
  } catch (const std::bad_alloc&) {
    return messages.fail(relcalc::shown_input(cmd.path), std::strerror(ENOMEM));
  }
}
