// Reading relcalc-export's command line. This file's external interface is
// parse_export_command (export_command.h).
#include "export_command.h"

#include <algorithm>
#include <utility>

#include "guide_path.h"
#include "option_parser.h"
#include "size_argument.h"

namespace relcalc {

namespace {

// The options, in the order of option_id and of --help.
enum option_id {
  // The values count up from 0 and serve as indexes into kOptions, as in quoted_option: kForce is
  // 9, and kOptions[9] is "force". A new option therefore goes at the same position in both lists.
  kTable,
  kAll,
  kCsv,
  kTsv,
  kJson,
  kJsonl,
  kCrlf,
  kRestoreApostrophes,
  kOutputDir,
  kForce,
  kMaxSpool,
  kHelp,
  kVersion
};
// An entry with '\0' has no short letter, as all but "help" have none. The "\n" breaks inside the
// descriptions are set by hand.
constexpr option_spec kOptions[] = {
    {"table", '\0', argument_kind::required, "NAME",
     "take out the table NAME (repeatable; default:\nevery table that a rule head names)"},
    {"all", '\0', argument_kind::none, nullptr, "take out every table, input tables too"},
    {"csv", '\0', argument_kind::none, nullptr, "write CSV, RFC 4180 (the default)"},
    {"tsv", '\0', argument_kind::none, nullptr,
     "write tab-separated values; a tab or line break in\na value is an error"},
    {"json", '\0', argument_kind::none, nullptr,
     "write one JSON document of tables, their columns\nand rows"},
    {"jsonl", '\0', argument_kind::none, nullptr,
     "write JSON lines, one object per row, keyed by\ncolumn name"},
    {"crlf", '\0', argument_kind::none, nullptr, "end CSV and TSV lines with CR LF, not LF"},
    {"restore-apostrophes", '\0', argument_kind::none, nullptr,
     "write \xE2\x80\x99 in values as ', undoing relcalc-import's\nreplacement"},
    {"output-dir", '\0', argument_kind::required, "DIR",
     "write each table to its own file DIR/NAME.csv (or\n.tsv, .json, .jsonl)"},
    {"force", '\0', argument_kind::none, nullptr, "with --output-dir, replace existing files"},
    {"max-spool", '\0', argument_kind::required, "SIZE",
     "copy a FILE that is no regular file (a pipe) into\n"
     "$TMPDIR only up to SIZE bytes (K, M, G, T: powers\n"
     "of 1024; default: the free space there less a\n"
     "twentieth of the file system)"},
    {"help", 'h', argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', argument_kind::none, nullptr, "output version information and exit"},
};

// Takes the option list from kOptions, so an option's description is edited only there; the
// defaults and exit statuses told in the text around it are fixed words, to be kept in step by
// hand.
std::string help_text() {
  return "Usage: relcalc-export [OPTION]... [FILE]\n"
         "Write tables of the relcalc output (or input) FILE to standard output as CSV,\n"
         "TSV or JSON: by default every table that a rule head names, the derived ones.\n"
         "With no FILE, or when FILE is -, read standard input.\n"
         "\n"
         "Quoted texts lose their quotes, other values are written as they stand, and\n"
         "empty values as empty fields (CSV, TSV) or null (JSON). Several tables in\n"
         "CSV or TSV follow one another with an empty line between them.\n"
         "\n"
         "Options:\n" +
         option_help(kOptions) +
         "\n"
         "Exit status:\n"
         " 0  if OK,\n"
         " 1  if FILE cannot be read, lacks a table asked for, holds a table that its\n"
         "    text cannot give back or the format cannot hold (nothing is written\n"
         "    then), or the output cannot be written,\n"
         " 2  if the command line is wrong.\n"
         "\n"
         "Full documentation: the manual page relcalc-export(1), and the section\n"
         "\"Taking results out\" of the guide to the rule language:\n  " +
         guide_path() + "\n";
}

// Ends `cmd` with the outcome `kind` and its `text`; returns `cmd`.
export_command& decided(export_command& cmd, command_kind kind, std::string text) {
  // Replaces only the outcome: fields filled from earlier options stay in `cmd`, so a caller has
  // to look at the outcome before using them.
  cmd.outcome = {kind, std::move(text)};
  return cmd;
}

// Gives the long name as messages show it: kCsv is 2, so kOptions[2] yields '--csv' with its
// quotes.
std::string quoted_option(option_id id) {
  return std::string("'--") + kOptions[id].long_name + "'";
}

// The combinations of options that cannot be: "" or what is wrong.
std::string conflict(const std::vector<option_id>& formats, bool table, bool all, bool crlf,
                     bool force, const export_command& cmd) {
  // Comparing with the first is enough, as any mix holds a format that differs from it: --csv
  // --csv passes, --csv --json is refused. With no format given the loop does not run, so front()
  // is not called on an empty list.
  for (option_id format : formats)
    if (format != formats.front())
      return "options " + quoted_option(formats.front()) + " and " + quoted_option(format) +
             " cannot be combined";
  if (table && all) return "options '--table' and '--all' cannot be combined";
  // The formats given agree by now, so style.format is the one asked for, or the default when none
  // was.
  if (crlf && cmd.style.format != export_format::csv && cmd.style.format != export_format::tsv)
    return "option '--crlf' applies to CSV and TSV only";
  // An empty output_dir means that the option was not given, as the parsing refuses an empty
  // argument.
  if (force && cmd.output_dir.empty()) return "option '--force' needs '--output-dir'";
  return "";
}

}  // namespace

// One case per option in one switch, then the checks across options: the
// function runs over 50 lines because the options are read in one place, as
// --help lists them, rather than spread over helpers that share its state.
export_command parse_export_command(int argc, const char* const* argv) {
  export_command cmd;
  option_parser options(kOptions, argc, argv);
  std::vector<option_id> formats;
  bool all = false;
  // An option that decides the outcome returns at once, before the checks across options: --table
  // A --all --help prints the help rather than the conflict.
  for (int id; (id = options.next()) != option_parser::kEnd;) {
    const std::string& arg = options.argument();
    switch (id) {
      case kTable:
        // A name given again is dropped and the first mention keeps its place: A, B, A gives A, B.
        if (std::find(cmd.selection.names.begin(), cmd.selection.names.end(), arg) ==
            cmd.selection.names.end())
          cmd.selection.names.push_back(arg);
        break;
      case kAll:
        all = true;
        break;
      case kCsv:
      case kTsv:
      case kJson:
      case kJsonl:
        // Each format is kept in a list because style.format holds only the last one, from which
        // conflict could not see a mix.
        formats.push_back(static_cast<option_id>(id));
        cmd.style.format = id == kCsv    ? export_format::csv
                           : id == kTsv  ? export_format::tsv
                           : id == kJson ? export_format::json
                                         : export_format::jsonl;
        break;
      case kCrlf:
        cmd.style.crlf = true;
        break;
      case kRestoreApostrophes:
        cmd.style.restore_apostrophes = true;
        break;
      case kOutputDir:
        // Refused here because conflict would take the empty text for an absent option.
        if (arg.empty())
          return decided(cmd, command_kind::usage_error, "empty directory for '--output-dir'");
        cmd.output_dir = arg;
        break;
      case kForce:
        cmd.force = true;
        break;
      case kMaxSpool:
        if (!read_size(arg, cmd.max_spool))
          return decided(cmd, command_kind::usage_error,
                         "invalid size for '--max-spool': '" + arg + "'");
        break;
      case kHelp:
        return decided(cmd, command_kind::print, help_text());
      case kVersion:
        return decided(cmd, command_kind::print, version_text("relcalc-export"));
      // Any id that is no enumerator lands here, with the parser's own text saying what is wrong.
      default:
        return decided(cmd, command_kind::usage_error, options.error());
    }
  }
  const bool table = !cmd.selection.names.empty();
  // Checked only after the loop, so the order of options does not matter: --force may stand before
  // --output-dir.
  if (std::string wrong = conflict(formats, table, all, cmd.style.crlf, cmd.force, cmd);
      !wrong.empty())
    return decided(cmd, command_kind::usage_error, std::move(wrong));
  // At most one of these two assignments runs, as conflict has refused --table with --all; with
  // neither, the selection keeps its default.
  if (table) cmd.selection.which = table_selection::kind::named;
  if (all) cmd.selection.which = table_selection::kind::all;
  const std::vector<std::string>& operands = options.operands();
  // Names the first operand too many: for the operands a b c, the message shows b.
  if (operands.size() > 1)
    return decided(cmd, command_kind::usage_error, "extra operand '" + operands[1] + "'");
  // Without an operand the path keeps its default; a "-" is passed on as it stands.
  if (!operands.empty()) cmd.path = operands[0];
  // The outcome is still the default, command_kind::run, as every other decision has returned
  // earlier.
  return cmd;
}

}  // namespace relcalc
