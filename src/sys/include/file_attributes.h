// A file's extended attributes, its POSIX ACL among them, carried over to
// the file that replaces it. This file's external interface is
// copy_attributes.
#ifndef RELCALC_FILE_ATTRIBUTES_H_
#define RELCALC_FILE_ATTRIBUTES_H_

#include <string>

namespace relcalc {

// Gives the file open on `to` every extended attribute of the file `from`
// (not following a symbolic link). True when all were carried over, or
// there are none; false when one could not be read or set, or the list
// could not be read. Where the system keeps no extended attributes, or this
// build knows no way to read them, there are none.
bool copy_attributes(const std::string& from, int to);

}  // namespace relcalc

#endif  // RELCALC_FILE_ATTRIBUTES_H_
