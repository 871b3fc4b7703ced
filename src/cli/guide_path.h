// Where the guide to the rule language is for the program that is running,
// as the --help texts name it. This file's external interface is
// guide_path_for and guide_path.
#ifndef RELCALC_GUIDE_PATH_H_
#define RELCALC_GUIDE_PATH_H_

#include <functional>
#include <string>
#include <string_view>

namespace relcalc {

// The guide for a program at `program` (an absolute path, or "" when it is
// not known): an installation puts it in the documentation folder under the
// prefix whose bin folder holds the program (/usr/bin/relcalc:
// /usr/share/doc/relcalc/language.md), which is taken if `readable` says it
// is there; else the source tree's docs/language.md, for a program run from
// its build folder, if that is readable; else the guide under the prefix the
// build was configured with.
std::string guide_path_for(std::string_view program,
                           const std::function<bool(const std::string&)>& readable);

// guide_path_for the running program, found through /proc/self/exe where
// there is one.
std::string guide_path();

}  // namespace relcalc

#endif  // RELCALC_GUIDE_PATH_H_
