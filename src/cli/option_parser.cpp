// Splitting a command line into options and operands the GNU way, and
// writing the option list of --help. This file's external interface is
// option_spec, option_parser and option_help (option_parser.h).
#include "option_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace relcalc {

option_parser::option_parser(std::span<const option_spec> options, int argc,
                             const char* const* argv)
    : options_(options), argc_(argc), argv_(argv) {}

int option_parser::next() {
  // Both end values are negative, so 0 can mean that reading goes on.
  if (done_ != 0) return done_;
  has_argument_ = false;
  argument_.clear();
  // The rest of a cluster comes before the next word: "-ab" gives a on this call and b on the
  // following one.
  if (!cluster_.empty()) return read_short();
  while (next_ < argc_) {
    // next_ moves past the word before it is examined, so read_long and read_short find a separate
    // argument at argv_[next_].
    std::string word = argv_[next_++];
    if (word == "--") {
      for (; next_ < argc_; ++next_) operands_.push_back(argv_[next_]);
      break;
    }
    if (word.starts_with("--")) return read_long(word);
    // A lone "-" fails the size test and becomes an operand.
    if (word.size() > 1 && word[0] == '-') {
      cluster_ = word.substr(1);
      return read_short();
    }
    operands_.push_back(std::move(word));
  }
  return done_ = kEnd;
}

int option_parser::read_long(const std::string& word) {
  // The first '=' ends the name, so "--name=a=b" has the argument "a=b". There, equals is 6 and
  // the name is the 4 characters from index 2.
  std::size_t equals = word.find('=');
  std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  // An exact name wins; otherwise the name must be the prefix of exactly one.
  int found = -1;
  std::vector<int> prefixed;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const char* long_name = options_[i].long_name;
    // Comparing only name.size() characters makes this a prefix test. In relcalc-import's table
    // "--he" fits both header and help and is ambiguous, while "--hea" fits header alone.
    if (long_name == nullptr || std::strncmp(long_name, name.c_str(), name.size()) != 0) continue;
    if (long_name == name) {
      found = static_cast<int>(i);
      break;
    }
    prefixed.push_back(static_cast<int>(i));
  }
  if (found < 0 && prefixed.size() == 1) found = prefixed[0];
  if (found < 0 && prefixed.empty()) return fail("unrecognized option '" + word + "'");
  if (found < 0) {
    std::string message = "option '" + word + "' is ambiguous; possibilities:";
    for (int i : prefixed) message += std::string(" '--") + options_[i].long_name + "'";
    return fail(message);
  }
  const option_spec& chosen = options_[found];
  const std::string full = std::string("--") + chosen.long_name;
  if (equals != std::string::npos) {
    if (chosen.argument == argument_kind::none)
      return fail("option '" + full + "' doesn't allow an argument");
    // "--name=" counts as given an argument, an empty one; has_argument_ tells it from "--name".
    has_argument_ = true;
    argument_ = word.substr(equals + 1);
  } else if (chosen.argument == argument_kind::required) {
    // The next word is taken whatever it looks like, even with a leading '-'. An optional argument
    // does not reach this branch: it must follow '='.
    if (next_ >= argc_) return fail("option '" + full + "' requires an argument");
    has_argument_ = true;
    argument_ = argv_[next_++];
  }
  return found;
}

int option_parser::read_short() {
  char c = cluster_[0];
  cluster_.erase(0, 1);
  // Options without a short name hold '\0', which a character from a command-line word cannot
  // equal.
  auto chosen = std::find_if(options_.begin(), options_.end(),
                             [c](const option_spec& o) { return o.short_name == c; });
  if (chosen == options_.end()) return fail(std::string("invalid option -- '") + c + "'");
  if (chosen->argument != argument_kind::none && !cluster_.empty()) {
    has_argument_ = true;
    // The rest of the word is the argument: "-n5" gives "5". Emptying the cluster keeps next()
    // from reading it as more options.
    argument_ = std::exchange(cluster_, "");
  } else if (chosen->argument == argument_kind::required) {
    if (next_ >= argc_) return fail(std::string("option requires an argument -- '") + c + "'");
    has_argument_ = true;
    argument_ = argv_[next_++];
  }
  return static_cast<int>(chosen - options_.begin());
}

// Setting done_ makes the error final: later calls of next() return kError and the remaining words
// are not read.
int option_parser::fail(std::string message) {
  error_ = std::move(message);
  has_argument_ = false;
  argument_.clear();
  return done_ = kError;
}

// The first loop builds the left column and finds its width, which must be known before any
// description can be placed.
std::string option_help(std::span<const option_spec> options) {
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const option_spec& o : options) {
    // Both forms put the long name at the same column: "  -h, --" and "      --" are 8 characters
    // each.
    std::string head = o.short_name != '\0' ? std::string("  -") + o.short_name : "    ";
    if (o.long_name != nullptr) {
      head += o.short_name != '\0' ? ", --" : "  --";
      head += o.long_name;
      if (o.argument == argument_kind::required) head += std::string("=") + o.argument_name;
      if (o.argument == argument_kind::optional) head += std::string("[=") + o.argument_name + "]";
    } else if (o.argument != argument_kind::none) {
      head += std::string(" ") + o.argument_name;
    }
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  std::string text;
  for (std::size_t i = 0; i < options.size(); ++i) {
    std::string help = options[i].help;
    // width is the longest head, so the subtraction cannot wrap and at least two spaces follow
    // each head.
    text += heads[i] + std::string(width + 2 - heads[i].size(), ' ');
    for (std::size_t start = 0;;) {
      std::size_t end = help.find('\n', start);
      text.append(help, start, end == std::string::npos ? std::string::npos : end - start);
      text += '\n';
      if (end == std::string::npos) break;
      start = end + 1;
      // Continuation lines are indented to the column where descriptions start.
      text += std::string(width + 2, ' ');
    }
  }
  return text;
}

}  // namespace relcalc
