// Reporting a finding at a place in a rule line. This file's external
// interface is just rule_reporter.
#ifndef RELCALC_RULE_REPORTER_H_
#define RELCALC_RULE_REPORTER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostics.h"
#include "rule_facts.h"

namespace relcalc {

// Adds findings about one rule line to a diagnostics list. Invariant: the
// rule's facts and the list outlive the reporter.
class rule_reporter {
 public:
  rule_reporter(diagnostics& out, const rule_facts& rule) : out_(out), rule_(rule) {}

  // Adds a finding at the start of `at`. REQUIRES: `at` is a view into the
  // rule's text.
  void warn(std::string_view at, std::string_view name, std::string message,
            std::string note = {}) {
    out_.add(rule_.line, static_cast<std::size_t>(at.data() - rule_.text.data()), name,
             std::move(message), std::move(note));
  }

 private:
  diagnostics& out_;
  const rule_facts& rule_;
};

}  // namespace relcalc

#endif  // RELCALC_RULE_REPORTER_H_
