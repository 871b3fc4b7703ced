// Guessing the separator of an input from its first records. This file's
// external interface is guess_separator and describe_guess
// (separator_guess.h).
#include "separator_guess.h"

#include <array>
#include <cassert>

namespace relcalc {

namespace {

// The formats guessed among; the first is the one chosen in doubt.
constexpr std::array<csv_format, 4> kCandidates = {
    {{',', true}, {';', true}, {'\t', false}, {'|', true}}};

// The number of fields of the first record of `sample` read as `format`,
// when it is more than one and the next records up to kGuessRecords have as
// many (with `pad`, no more); else 0. Sets `first_line` to the first
// record's line.
std::size_t consistent_width(std::string_view sample, bool whole, const csv_format& format,
                             bool pad, std::uint64_t& first_line) {
  csv_reader in(sample, format);
  csv_record record;
  std::size_t width = 0, records = 0;
  while (records <= kGuessRecords && in.next(record)) {
    if (!whole && in.bytes() == sample.size()) break;
    if (record.comment || record.blank) continue;
    const std::size_t fields = record.fields.size();
    if (width == 0) {
      if (fields < 2) return 0;
      width = fields;
      first_line = record.line;
    } else if (fields > width || (!pad && fields != width)) {
      return 0;
    }
    ++records;
  }
  if (whole && in.malformed_line() != 0) return 0;
  return width;
}

}  // namespace

separator_guess guess_separator(std::string_view sample, bool whole, char comment, bool pad) {
  separator_guess comma;
  comma.format.comment = comment;
  separator_guess found = comma;
  std::size_t consistent = 0;
  for (csv_format candidate : kCandidates) {
    if (candidate.delimiter == comment) continue;
    candidate.comment = comment;
    std::uint64_t line = 0;
    if (consistent_width(sample, whole, candidate, pad, line) == 0) continue;
    ++consistent;
    found = {candidate, line};
  }
  return consistent == 1 && found.format.delimiter != comma.format.delimiter ? found : comma;
}

std::string describe_guess(const csv_format& format) {
  assert(format.delimiter != ',');
  if (format.delimiter == '\t')
    return "fields guessed to be separated by tabs, as --tsv reads them";
  const std::string quoted = std::string("'") + format.delimiter + "'";
  return "fields guessed to be separated by " + quoted + ", as --delimiter=" + quoted +
         " reads them";
}

}  // namespace relcalc
