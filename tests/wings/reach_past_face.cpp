// Compiled into a library that links the evaluation wing: a header that the
// ordering wing keeps to itself is out of reach, so this file must not
// compile. Built by the test wings.past_face_out_of_reach only.
#include "exchange_simulation.h"

namespace relcalc_probe {

// A use of the private header, as a reach past the face would make.
std::size_t reaches() { return sizeof(relcalc::ordering_stats); }

}  // namespace relcalc_probe
