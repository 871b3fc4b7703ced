// Reading relcalc-import's command line into an import_command, the columns
// that --text, --number and --decimals name, and the texts of --help and
// --version. This file's external interface is parse_import_command and
// choose_forced_columns (import_command.h).
#include "import_command.h"

#include <string_view>
#include <utility>

#include "guide_path.h"
#include "import_names.h"
#include "option_parser.h"
#include "size_argument.h"

namespace relcalc {

namespace {

// The options, in the order of option_id and of --help.
enum option_id {
  // The values count up from 0 and serve as indexes into kOptions: parse_import_command switches
  // on them and looks up kOptions[id].long_name for its messages. An option added here needs its
  // row at the same place there.
  kTsv,
  kDelimiter,
  kComment,
  kPad,
  kHeader,
  kNoHeader,
  kName,
  kText,
  kNumber,
  kDecimals,
  kMaxSpool,
  kHelp,
  kVersion
};
// Row k belongs to the option_id with value k. The same rows go to option_parser for reading and
// to option_help for --help, so an option and its description change together. A '\0' in the
// second place stands where an option has no short letter; --help alone has one.
constexpr option_spec kOptions[] = {
    {"tsv", '\0', argument_kind::none, nullptr, "read tab-separated values (no quoting)"},
    {"delimiter", '\0', argument_kind::required, "C",
     "CSV fields end at the character C instead of ','"},
    {"comment", '\0', argument_kind::required, "C", "skip the lines that begin with C"},
    {"pad", '\0', argument_kind::none, nullptr,
     "fill a record with fewer fields than the first\nwith empty ones"},
    {"header", '\0', argument_kind::none, nullptr,
     "the first record names the columns (the default)"},
    {"no-header", '\0', argument_kind::none, nullptr,
     "the first record is data; the columns are c1, c2, ..."},
    {"name", '\0', argument_kind::required, "NAME",
     "name the table NAME (default: FILE's base name\nwithout extension, made a name that rules "
     "can use)"},
    {"text", '\0', argument_kind::required, "COLS", "write the columns COLS as text"},
    {"number", '\0', argument_kind::required, "COLS",
     "write the columns COLS as numbers; a value that\nis no 32-bit decimal integer there is an "
     "error"},
    {"decimals", '\0', argument_kind::required, "COL:D",
     "write the decimal numbers of the column COL as\nintegers in units of 10^-D (D from 1 to "
     "9): with\n2, 459.9 becomes 45990; a value with more digits\nafter the point is an error"},
    {"max-spool", '\0', argument_kind::required, "SIZE",
     "copy a FILE that is no regular file (a pipe) into\n"
     "$TMPDIR only up to SIZE bytes (K, M, G, T: powers\n"
     "of 1024; default: the free space there less a\n"
     "twentieth of the file system)"},
    {"help", 'h', argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', argument_kind::none, nullptr, "output version information and exit"},
};

// Put together on each call rather than kept as a constant, because its last line is the guide's
// path, which guide_path looks up for the running program.
std::string help_text() {
  return std::string(
             "Usage: relcalc-import [OPTION]... [FILE]\n"
             "Convert the CSV file FILE into one relcalc table block on standard output:\n"
             "an empty line, the header line NAME(col,...) and one row line per record.\n"
             "With no FILE, or when FILE is -, read standard input.\n"
             "\n"
             "Fields are separated by commas, unless the first records are split into\n"
             "as many fields, more than one, by ';', tabs or '|' alone: that separator\n"
             "is used then, and reported. --delimiter and --tsv choose instead.\n"
             "\n"
             "A column whose values are all 32-bit decimal integers is written as numbers,\n"
             "any other column as quoted text. What the table text form cannot hold is\n"
             "changed and reported on standard error: ' in text becomes \xE2\x80\x99, a line "
             "break\n"
             "in a field a space; bytes that are not UTF-8 and NUL bytes are reported and\n"
             "written as they stand. Column names are made names a header line can hold,\n"
             "and each change reported too.\n"
             "\n"
             "Options:\n") +
         option_help(kOptions) +
         "\n"
         "COLS is a comma-separated list of column names or positions from 1;\n"
         "COL is one of them. --decimals may be given for several columns.\n"
         "\n"
         "Exit status:\n"
         " 0  if OK, also when values were changed,\n"
         " 1  if the input is malformed (nothing is written then), cannot be read, or\n"
         "    changed while it was read (the rows written before it was found stay,\n"
         "    a partial block), or if the output cannot be written,\n"
         " 2  if the command line is wrong.\n"
         "\n"
         "Full documentation: the manual page relcalc-import(1), and the section\n"
         "\"Preparing data\" of the guide to the rule language:\n  " +
         guide_path() + "\n";
}

// Splits a COLS list at its commas into `into`; false if an item is empty.
bool add_columns(const std::string& list, std::vector<std::string>& into) {
  // Takes one item off the front per turn: "a,b" gives a, then b. An empty item anywhere makes the
  // list wrong, so "", "a,,b" and "a," all return false. The items before the empty one are in
  // `into` by then, which does no harm because the caller gives up on the command line.
  std::string_view rest(list);
  for (;;) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    if (item.empty()) return false;
    into.emplace_back(item);
    // Tested only after the item is stored, so the last one, which has no comma behind it, is kept
    // too.
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

// Signs, blanks and the empty string are no digits, so an item such as "+2" is looked up as a
// column name and not as a position.
bool is_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The option that forces `kind`.
const char* option_of(forced_kind kind) {
  // The two callers in force_column never pass none: one passes the kind being forced, the other a
  // kind already found to differ from none. That leaves decimals for the return after the switch.
  switch (kind) {
    case forced_kind::text:
      return "--text";
    case forced_kind::number:
      return "--number";
    case forced_kind::decimals:
    case forced_kind::none:
      break;
  }
  return "--decimals";
}

// Marks the column that `name` names as `force`; "" or what is wrong.
std::string force_column(const std::string& name, forced_column force, const table& header,
                         const std::vector<std::string>& fields,
                         std::vector<forced_column>& kinds) {
  const char* option = option_of(force.kind);
  std::vector<std::size_t> hits;
  // At most nine digits are converted, so the value stays within 999999999 and std::stoul cannot
  // throw for overflow. 0 means that `name` is not a position.
  std::size_t position = is_digits(name) && name.size() <= 9 ? std::stoul(name) : 0;
  // A position within the table wins over a name: with three columns, "2" is the second column
  // even if another is called 2. With the same three columns "2019" is out of range and is looked
  // up as a name instead.
  if (position >= 1 && position <= kinds.size()) {
    hits.push_back(position - 1);
  } else {
    // A name may match in either spelling, and each match counts: if the first record has the same
    // field twice, both columns are forced. `fields` may be shorter than `kinds`, hence the check
    // of c before fields[c] is read.
    for (std::size_t c = 0; c < kinds.size(); ++c)
      if (header.columns[c].name == name || (c < fields.size() && fields[c] == name))
        hits.push_back(c);
  }
  if (hits.empty())
    return std::string(option) + ": no column '" + name + "' (the table has " +
           std::to_string(kinds.size()) + ")";
  // Naming a column twice is fine while both agree: "price:2" and "1:2" for the same first column
  // pass, "price:2" and "1:3" do not. Columns marked before a conflict is found stay marked in
  // `kinds`, so after a non-empty return its contents are not to be used.
  for (std::size_t c : hits) {
    const forced_column& before = kinds[c];
    if (before.kind == forced_kind::decimals && force.kind == forced_kind::decimals &&
        before.digits != force.digits)
      return "--decimals gives column '" + header.columns[c].name + "' both " +
             std::to_string(before.digits) + " and " + std::to_string(force.digits) + " digits";
    if (before.kind != forced_kind::none && before.kind != force.kind)
      return "column '" + header.columns[c].name + "' is both " + option_of(before.kind) + " and " +
             option;
    kinds[c] = force;
  }
  return "";
}

// Reads the argument of --decimals, COLUMN:DIGITS, into `into`; false if it
// is not of that form with DIGITS from 1 to 9.
bool add_decimal_column(const std::string& argument, std::vector<decimal_column>& into) {
  // The last colon separates the two parts, so a column name may hold colons itself: "a:b:2" is
  // column a:b with 2 digits. Exactly one character may follow it: in "price:2" the colon is at 5
  // and 5 + 2 is the size, 7, while "price:10" has size 8 and is refused.
  const std::size_t colon = argument.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 2 != argument.size() ||
      argument[colon + 1] < '1' || argument[colon + 1] > '9')
    return false;
  into.push_back({argument.substr(0, colon), argument[colon + 1] - '0'});
  return true;
}

// Ends `cmd` with the outcome `kind` and its `text`; returns `cmd`.
import_command& decided(import_command& cmd, command_kind kind, std::string text) {
  // Settings read so far stay in `cmd`; the outcome tells the caller not to use them. The
  // reference returned is to the parser's local variable, which is copied as parse_import_command
  // returns by value.
  cmd.outcome = {kind, std::move(text)};
  return cmd;
}

}  // namespace

// `kinds` has to come with one element per column, since its size is taken as the number of
// columns. The lists are applied in the order text, number, decimals, whatever the order on the
// command line, and the first wrong item ends the work. A column in both --text and --number is
// therefore reported while the --number list is applied.
std::string choose_forced_columns(const std::vector<std::string>& text_columns,
                                  const std::vector<std::string>& number_columns,
                                  const std::vector<decimal_column>& decimal_columns,
                                  const table& header, const std::vector<std::string>& fields,
                                  std::vector<forced_column>& kinds) {
  for (const std::string& name : text_columns)
    if (std::string wrong = force_column(name, {forced_kind::text}, header, fields, kinds);
        !wrong.empty())
      return wrong;
  for (const std::string& name : number_columns)
    if (std::string wrong = force_column(name, {forced_kind::number}, header, fields, kinds);
        !wrong.empty())
      return wrong;
  for (const decimal_column& d : decimal_columns)
    if (std::string wrong =
            force_column(d.column, {forced_kind::decimals, d.digits}, header, fields, kinds);
        !wrong.empty())
      return wrong;
  return "";
}

// One case per option in one switch, then the checks across options: the
// function runs over 50 lines because the options are read in one place, as
// --help lists them, rather than spread over helpers that share its state.
import_command parse_import_command(int argc, const char* const* argv) {
  import_command cmd;
  option_parser options(kOptions, argc, argv);
  bool name_given = false, tsv = false, delimiter = false;
  // Kept apart from cmd.format until all options are read: --tsv and --delimiter replace the whole
  // format, and would drop a comment character stored there earlier.
  std::string comment;
  std::vector<std::string> text_columns, number_columns;
  std::vector<decimal_column> decimal_columns;
  // Options act in the order given, and the first that is wrong or asks for a text ends the loop:
  // --help before a bad option still prints the help, after it the error is reported.
  for (int id; (id = options.next()) != option_parser::kEnd;) {
    const std::string& arg = options.argument();
    switch (id) {
      case kTsv:
        cmd.format = csv_format{'\t', false};
        tsv = true;
        break;
      case kDelimiter:
        // The size counts bytes, so a character that takes several bytes in UTF-8 is refused as
        // well.
        if (arg.size() != 1 || arg[0] == '"' || arg[0] == '\n' || arg[0] == '\r')
          return decided(
              cmd, command_kind::usage_error,
              "--delimiter takes one character other than '\"' and line ends, not '" + arg + "'");
        cmd.format = csv_format{arg[0], true};
        delimiter = true;
        break;
      case kComment:
        comment = arg;
        break;
      case kPad:
        cmd.request.pad = true;
        break;
      case kHeader:
      case kNoHeader:
        // When both are given, the later one holds.
        cmd.request.header = id == kHeader;
        break;
      case kName:
        if (!is_table_name(arg))
          return decided(cmd, command_kind::usage_error,
                         "invalid table name '" + arg +
                             "': a name is a lower-case letter followed by lower-case letters, "
                             "digits and '_'");
        cmd.request.name = arg;
        name_given = true;
        break;
      case kText:
      case kNumber:
        // Repeated options add to the same list, so "--text a --text b" is the same as "--text
        // a,b".
        if (!add_columns(arg, id == kText ? text_columns : number_columns))
          return decided(
              cmd, command_kind::usage_error,
              std::string("--") + kOptions[id].long_name + ": empty column in '" + arg + "'");
        break;
      case kDecimals:
        if (!add_decimal_column(arg, decimal_columns))
          return decided(cmd, command_kind::usage_error,
                         "--decimals takes COLUMN:DIGITS, DIGITS from 1 to 9, not '" + arg + "'");
        break;
      case kMaxSpool:
        if (!read_size(arg, cmd.max_spool))
          return decided(cmd, command_kind::usage_error,
                         "invalid size for '--max-spool': '" + arg + "'");
        break;
      case kHelp:
        return decided(cmd, command_kind::print, help_text());
      case kVersion:
        return decided(cmd, command_kind::print, version_text("relcalc-import"));
      default:
        return decided(cmd, command_kind::usage_error, options.error());
    }
  }
  // Checked after the loop so that the order of the two does not matter.
  if (tsv && delimiter)
    return decided(cmd, command_kind::usage_error,
                   "--tsv and --delimiter both choose how fields end: give one of them");
  cmd.guess_separator = !tsv && !delimiter;
  // An empty argument counts as no --comment at all. The comparison with the separator has to wait
  // until here, because --delimiter may follow --comment on the command line.
  if (!comment.empty()) {
    // Without --tsv or --delimiter, the separator is a comma in doubt.
    if (comment.size() != 1 || comment[0] == '\n' || comment[0] == '\r' ||
        comment[0] == cmd.format.delimiter)
      return decided(cmd, command_kind::usage_error,
                     "--comment takes one character other than the separator and line ends, "
                     "not '" +
                         comment + "'");
    cmd.format.comment = comment[0];
  }
  const std::vector<std::string>& operands = options.operands();
  if (operands.size() > 1)
    return decided(cmd, command_kind::usage_error, "extra operand '" + operands[1] + "'");
  if (!operands.empty()) cmd.path = operands[0];
  // Has to come after the operand is stored, since the default name is made from cmd.path; without
  // an operand that is "-".
  if (!name_given) cmd.request.name = table_name_for_path(cmd.path);
  // Positions and names can be checked only once the input's first record is known, so the check
  // is handed on as a function. It owns the lists, moved into it, because the local ones end with
  // this call. Without any list, choose_kinds is left as it was.
  if (!text_columns.empty() || !number_columns.empty() || !decimal_columns.empty())
    cmd.request.choose_kinds = [text = std::move(text_columns), number = std::move(number_columns),
                                decimals = std::move(decimal_columns)](
                                   const table& header, const std::vector<std::string>& fields,
                                   std::vector<forced_column>& kinds) {
      return choose_forced_columns(text, number, decimals, header, fields, kinds);
    };
  return cmd;
}

}  // namespace relcalc
