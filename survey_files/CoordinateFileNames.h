#pragma once
// How the coordinate-file routines find a file from the name they are given.
// Names may use "\" or "/" and are found without regard to letter case (the
// path layer). A name whose file part has no full stop gets ".GPF". A bare
// name (no folder) is looked for in the job's coordinate folder first and
// then in the current folder; the existence test, the version test and the
// readers all use this one rule, so they always agree on the file.
#include <string>

namespace kvr::gpf {

// The path of the existing ordinary file that the name denotes, letter case
// ignored (the spelling on disk), or empty text when there is none; hidden
// files and folders are not found.
std::string existingFile(const std::string& name);

// True when the last component of the path holds a full stop.
bool fileNameHasFullStop(const std::string& path);

}  // namespace kvr::gpf

namespace BIGGPFIN {

// The file the coordinate routines read for a name, by the rule above. When
// no file exists the result is the name as it would be tried last.
std::string resolveCoordinateFileName(const std::string& name);

}  // namespace BIGGPFIN
