// A deliberately plain, step-by-step model of the whole relcalc program, used
// only by tests as an oracle: it favours obvious correctness over speed.
#pragma once

#include <string>
#include <string_view>

namespace literal_model {

// Runs the whole program on an input file's bytes and returns the output file's bytes.
std::string run(std::string_view input);

}  // namespace literal_model
