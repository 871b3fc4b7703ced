// Guessing how the fields of an input are separated, from its first
// records, when the command line does not say. This file's external
// interface is kGuessSample, kGuessRecords, separator_guess,
// guess_separator and describe_guess.
#ifndef RELCALC_SEPARATOR_GUESS_H_
#define RELCALC_SEPARATOR_GUESS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "csv_reader.h"

namespace relcalc {

// How many bytes of the input's start a guess is made from.
inline constexpr std::size_t kGuessSample = 1 << 16;
// How many records after the first a guess looks at, at most.
inline constexpr std::size_t kGuessRecords = 50;

// The format guessed, and the line of the first record read with it.
struct separator_guess {
  csv_format format;
  std::uint64_t line = 0;  // 0 when the guess is a comma for want of a better one
};

// Guesses the format of an input from `sample`, its first bytes (all of them
// when `whole`; else a record that may be cut short by the sample's end is
// not looked at). Of a comma, ';', a tab (read as TSV, without quoting) and
// '|', the one that splits the first record and the next kGuessRecords into
// the same number of fields, more than one, is chosen; with `pad`, the next
// records may have fewer fields than the first. Where none does, or more than
// one, the guess is a comma. Comment lines, which begin with `comment` (unless
// that is '\0'), and empty lines are passed over; a separator equal to
// `comment` is not guessed.
separator_guess guess_separator(std::string_view sample, bool whole, char comment, bool pad);

// The note that says which separator a guess chose, such as "fields guessed
// to be separated by ';', as --delimiter=';' reads them".
// REQUIRES: format.delimiter is not a comma.
std::string describe_guess(const csv_format& format);

}  // namespace relcalc

#endif  // RELCALC_SEPARATOR_GUESS_H_
