// Compiled into a library that links the evaluation wing: a header of the
// ordering wing's face, which the evaluation shows to whatever links it, is
// in reach. Built by the test wings.face_in_reach only.
#include "ordering.h"

namespace relcalc_probe {

// A use of the face, so that the file compiles to something.
bool reaches(const relcalc::row_view& a) { return relcalc::reccmp(a, a); }

}  // namespace relcalc_probe
