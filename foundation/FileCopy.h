#pragma once
// Copying a file, over names as the program
// holds them ("\" accepted, letter case ignored): the target is replaced
// whole, through a temporary file, so a failed copy leaves it as it was.
#include <string>

namespace kvr {

// Copies `from` over `to`. Raises 53 when the source is missing, 76 when the
// target's folder is missing, and the program's error number for any other failure.
void copyFile(const std::string& from, const std::string& to);

// Creates the folder named (its parent must exist; letter case of the
// parent ignored). Raises 76 when the parent is missing, 75 when the name is
// taken by a file, and the program's error number for any other failure. An
// existing folder is left as it is.
void makeFolder(const std::string& folder);

}  // namespace kvr
