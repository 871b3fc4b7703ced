// A size given on the command line, as --max-spool takes it. This file's
// external interface is read_size.
#ifndef RELCALC_SIZE_ARGUMENT_H_
#define RELCALC_SIZE_ARGUMENT_H_

#include <cstdint>
#include <string>

namespace relcalc {

// Reads `text`, a number of bytes in decimal followed by nothing or one of
// K, M, G and T (powers of 1024), into `size`; false when it is none or too
// large.
bool read_size(const std::string& text, std::uint64_t& size);

}  // namespace relcalc

#endif  // RELCALC_SIZE_ARGUMENT_H_
