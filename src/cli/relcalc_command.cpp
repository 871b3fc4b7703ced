// Reading relcalc's command line into a relcalc_command, and the texts of
// --help and --version. This file's external interface is
// parse_relcalc_command (relcalc_command.h).
#include "relcalc_command.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cpu_count.h"
#include "finding_names.h"
#include "guide_path.h"
#include "option_parser.h"
#include "spelling.h"

namespace relcalc {

namespace {

// The options, in the order of option_id and of --help.
enum option_id {
  kCheck,
  kWarn,
  kWarning,
  kMaxFindings,
  kExplain,
  kStats,
  kStatsJson,
  kParallel,
  kProgress,
  kNoProgress,
  kLockTimeout,
  kHelp,
  kVersion
};
constexpr option_spec kOptions[] = {
    {"check", '\0', argument_kind::none, nullptr,
     "only check INPUT: print what in its rules, headers\n"
     "and rows does not do what it looks like, and write\n"
     "no OUTPUT"},
    {"warn", '\0', argument_kind::none, nullptr,
     "run as usual, and print the findings of --check and\n"
     "those that only the evaluation shows"},
    {nullptr, 'W', argument_kind::required, "[no-]NAME",
     "-Wno-NAME silences the findings named NAME, -WNAME\n"
     "shows them again; -Werror makes --warn fail on any\n"
     "finding, before OUTPUT is replaced"},
    {"max-findings", '\0', argument_kind::required, "N",
     "print at most N findings of one name in each batch\n"
     "and count the others (default 20; 0: no limit)"},
    {"explain", '\0', argument_kind::required, "ROW",
     "only explain why ROW, written table(value,...), is\n"
     "in its table: print the rule, rows and conditions\n"
     "that put it there, and write no OUTPUT; may be given\n"
     "again"},
    {"stats", '\0', argument_kind::none, nullptr,
     "run as usual, then print on standard error what each\n"
     "rule and each table's ordering cost"},
    {"stats-json", '\0', argument_kind::required, "FILE",
     "run as usual, then write the same as --stats to FILE\nas one JSON object"},
    {"parallel", '\0', argument_kind::required, "N",
     "evaluate large rules and order large tables on N\n"
     "threads, at most the processors relcalc may use\n"
     "(default: those that other work leaves idle, at\n"
     "least half of them and at most 16)"},
    {"progress", '\0', argument_kind::none, nullptr,
     "show the progress of a run that lasts over a second\n"
     "on standard error even when it is not a terminal"},
    {"no-progress", '\0', argument_kind::none, nullptr,
     "never show the progress line (shown by default when\n"
     "standard error is a terminal)"},
    {"lock-timeout", '\0', argument_kind::required, "N",
     "where OUTPUT is written in place and another run\n"
     "is writing it, wait at most N seconds for that run,\n"
     "then fail and keep OUTPUT (default: wait as long\n"
     "as it takes)"},
    {"help", 'h', argument_kind::none, nullptr, "display this help and exit"},
    {"version", '\0', argument_kind::none, nullptr, "output version information and exit"},
};

// The operands of a run, and of --check, as the message about a missing one
// names them.
constexpr const char* kRunOperands[] = {"input", "output"};
constexpr const char* kCheckOperands[] = {"input"};
// An option's name as the messages about combining options quote it.
constexpr const char* kOptionNames[] = {"--check", "--warn", "--explain", "--stats",
                                        "--stats-json"};

// The N of --parallel that stands for every larger one: more than the
// processors of any machine, which N is lowered to anyway.
constexpr unsigned kMaxThreads = 1u << 20;
// The threads by default: at most this many.
constexpr unsigned kMaxDefaultThreads = 16;

// The threads by default: the usable processors that other work leaves idle,
// but at least half of them, and at most kMaxDefaultThreads. Threads on
// processors that other work keeps busy stall the ones that wait for them,
// and the waiting ones sleep, so they cost little processor time: on a
// machine loaded far beyond its processors, half of them measured about
// twice as fast as one thread for about the same processor time
// (bench/README.md).
unsigned default_threads() {
  const unsigned usable = usable_cpus();
  return std::min(std::max(idle_cpus(), (usable + 1) / 2), kMaxDefaultThreads);
}

// Reads `text`, a number of seconds such as 5 or 0.25, into `seconds`; false
// when it is none.
bool read_seconds(const std::string& text, double& seconds) {
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(part) ||
      (dot != std::string::npos && part.empty()))
    return false;
  seconds = std::strtod(text.c_str(), nullptr);
  return true;
}

std::string help_text() {
  return std::string(
             "Usage: relcalc [OPTION]... INPUT OUTPUT\n"
             "  or:  relcalc --check INPUT\n"
             "  or:  relcalc --explain=ROW... INPUT\n"
             "Evaluate the rules in INPUT over the tables in INPUT, and write to OUTPUT\n"
             "the echo of INPUT followed by every table that the rules derive.\n"
             "\n"
             "With INPUT -, read standard input; with OUTPUT -, write standard output.\n"
             "An existing OUTPUT is replaced only when the run succeeds.\n"
             "\n"
             "Options:\n") +
         option_help(kOptions) +
         "\n"
         "Findings are printed on standard error as\n"
         "  INPUT:LINE:COLUMN: warning: MESSAGE [-WNAME]\n"
         "--warn prints those of the text before it evaluates, and those of the\n"
         "evaluation after; the manual page relcalc(1) lists every NAME.\n"
         "\n"
         "Exit status:\n"
         " 0  if OK,\n"
         " 1  if a file cannot be read or written, --check found something,\n"
         "    or -Werror and --warn did, or --explain found no row ROW,\n"
         " 2  if the command line is wrong.\n"
         "\n"
         "Full documentation: the manual page relcalc(1), and the guide to the rule\n"
         "language:\n  " +
         guide_path() + "\n";
}

// Reads the N of --parallel=N: a positive decimal number; false otherwise.
bool read_threads(const std::string& text, unsigned& threads) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::size_t digits = text.find_first_not_of('0');
  if (digits == std::string::npos) return false;
  // More than nine digits are over the maximum anyway.
  if (text.size() - digits > 9)
    threads = kMaxThreads;
  else
    threads = static_cast<unsigned>(std::min<unsigned long>(std::stoul(text), kMaxThreads));
  return true;
}

// Reads the N of --max-findings=N: a decimal number; false otherwise.
bool read_count(const std::string& text, std::size_t& count) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::size_t digits = std::min(text.find_first_not_of('0'), text.size());
  // Beyond any number of findings anyway.
  count = text.size() - digits > 15 ? static_cast<std::size_t>(1e15) : std::stoull(text);
  return true;
}

// Applies -W`name` to `cmd`: "error", "no-error", "NAME" or "no-NAME" for
// a known NAME; an empty string, or what is wrong.
std::string read_warning(const std::string& name, relcalc_command& cmd) {
  if (name == "error" || name == "no-error") {
    cmd.werror = name == "error";
    return "";
  }
  const bool off = name.starts_with("no-");
  const std::string kind = off ? name.substr(3) : name;
  std::span<const std::string_view> known = finding_names();
  if (std::find(known.begin(), known.end(), kind) == known.end()) {
    std::string_view close = closest_name(kind, known);
    return "unknown warning option '-W" + name + "'" +
           (close.empty()
                ? ""
                : "; did you mean '-W" + std::string(off ? "no-" : "") + std::string(close) + "'?");
  }
  if (off)
    cmd.findings.silenced.insert(kind);
  else
    cmd.findings.silenced.erase(kind);
  return "";
}

// Ends `cmd` with the outcome `kind` and its `text`; returns `cmd`.
relcalc_command& decided(relcalc_command& cmd, command_kind kind, std::string text) {
  cmd.outcome = {kind, std::move(text)};
  return cmd;
}

// Checks the operands the mode takes, and fills them in; an empty string, or
// what is wrong.
std::string take_operands(const std::vector<std::string>& operands, relcalc_command& cmd) {
  const bool input_only = cmd.check || !cmd.explain.empty();
  const std::span<const char* const> wanted =
      input_only ? std::span<const char* const>(kCheckOperands) : kRunOperands;
  if (operands.empty()) return "missing operand";
  if (operands.size() < wanted.size())
    return std::string("missing ") + wanted[operands.size()] + " operand after '" +
           operands.back() + "'";
  if (operands.size() > wanted.size()) return "extra operand '" + operands[wanted.size()] + "'";
  cmd.input = operands[0];
  if (!input_only) cmd.output = operands[1];
  return "";
}

// What is wrong with the options of `cmd` together, or an empty string: a
// mode (--check, --explain) takes none of the options of a run that writes
// its output (--warn, --stats, --stats-json), nor the other mode.
std::string combination_error(const relcalc_command& cmd) {
  const bool given[] = {cmd.check, cmd.warn, !cmd.explain.empty(), cmd.stats,
                        !cmd.stats_json.empty()};
  for (std::size_t mode : {0, 2}) {
    if (!given[mode]) continue;
    for (std::size_t other = 0; other < std::size(given); ++other)
      if (other != mode && given[other])
        return std::string("options '") + kOptionNames[mode] + "' and '" + kOptionNames[other] +
               "' cannot be combined";
  }
  return "";
}

// Applies one of the options of --explain and --stats that `options` read
// last to `cmd`; false when it decided the outcome.
bool read_look_option(int id, const option_parser& options, relcalc_command& cmd) {
  switch (id) {
    case kExplain:
      if (read_row_pattern(options.argument(), cmd.explain.emplace_back())) return true;
      decided(cmd, command_kind::usage_error,
              "invalid row '" + options.argument() + "': expected TABLE(VALUE,...)");
      return false;
    case kStats:
      cmd.stats = true;
      return true;
    default:
      if (!options.argument().empty()) {
        cmd.stats_json = options.argument();
        return true;
      }
      decided(cmd, command_kind::usage_error, "empty file name for '--stats-json'");
      return false;
  }
}

// Applies the option `id` that `options` read last to `cmd`; false when it
// decided the outcome.
bool read_option(int id, const option_parser& options, relcalc_command& cmd) {
  switch (id) {
    case kCheck:
      cmd.check = true;
      return true;
    case kWarn:
      cmd.warn = true;
      return true;
    case kWarning:
      if (std::string wrong = read_warning(options.argument(), cmd); !wrong.empty()) {
        decided(cmd, command_kind::usage_error, std::move(wrong));
        return false;
      }
      return true;
    case kMaxFindings:
      if (read_count(options.argument(), cmd.findings.max_per_kind)) return true;
      decided(cmd, command_kind::usage_error,
              "invalid number of findings: '" + options.argument() + "'");
      return false;
    case kExplain:
    case kStats:
    case kStatsJson:
      return read_look_option(id, options, cmd);
    case kParallel:
      if (read_threads(options.argument(), cmd.threads)) return true;
      decided(cmd, command_kind::usage_error,
              "invalid number of threads: '" + options.argument() + "'");
      return false;
    case kProgress:
      cmd.progress = progress_reporter::mode::always;
      return true;
    case kNoProgress:
      cmd.progress = progress_reporter::mode::never;
      return true;
    case kLockTimeout:
      if (read_seconds(options.argument(), cmd.lock_timeout)) return true;
      decided(cmd, command_kind::usage_error,
              "invalid number of seconds: '" + options.argument() + "'");
      return false;
    case kHelp:
      decided(cmd, command_kind::print, help_text());
      return false;
    case kVersion:
      decided(cmd, command_kind::print, version_text("relcalc"));
      return false;
    default:
      decided(cmd, command_kind::usage_error, options.error());
      return false;
  }
}

}  // namespace

relcalc_command parse_relcalc_command(int argc, const char* const* argv) {
  relcalc_command cmd;
  option_parser options(kOptions, argc, argv);
  for (int id; (id = options.next()) != option_parser::kEnd;)
    if (!read_option(id, options, cmd)) return cmd;
  if (std::string wrong = combination_error(cmd); !wrong.empty())
    return decided(cmd, command_kind::usage_error, std::move(wrong));
  // Only the findings of --warn and --check can be errors.
  if (cmd.werror && !cmd.warn && !cmd.check)
    return decided(cmd, command_kind::usage_error, "'-Werror' needs '--warn' or '--check'");
  if (std::string wrong = take_operands(options.operands(), cmd); !wrong.empty())
    return decided(cmd, command_kind::usage_error, std::move(wrong));
  if (!cmd.stats_json.empty() && cmd.stats_json == cmd.output)
    return decided(cmd, command_kind::usage_error,
                   "'--stats-json' names the output file '" + cmd.output + "'");
  // Threads beyond the processors only wait for each other.
  if (!cmd.check)
    cmd.threads = cmd.threads == 0 ? default_threads() : std::min(cmd.threads, usable_cpus());
  return cmd;
}

}  // namespace relcalc
