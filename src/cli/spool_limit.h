// What relcalc-import and relcalc-export say when the temporary copy of an
// input that is no regular file reaches --max-spool. This file's external
// interface is spool_limit_reason.
#ifndef RELCALC_SPOOL_LIMIT_H_
#define RELCALC_SPOOL_LIMIT_H_

#include <cstdint>
#include <string>

namespace relcalc {

// The reason of the failure when the copy passed `limit` bytes.
std::string spool_limit_reason(std::uint64_t limit);

}  // namespace relcalc

#endif  // RELCALC_SPOOL_LIMIT_H_
