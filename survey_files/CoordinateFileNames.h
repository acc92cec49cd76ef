#pragma once
// How the coordinate-file routines find a file from the name they are given.
// Names may use "\" or "/" and are found without regard to letter case, as on
// the system the files come from. A name whose file part has no full stop gets
// ".GPF". A bare name (no folder) is looked for in the job's coordinate folder
// first and then in the current folder; the existence test, the version test
// and the readers all use this one rule, so they always agree on the file.
#include <functional>
#include <string>

namespace kvr::gpf {

// The path of the existing regular file that the path names when letter case
// is ignored (the spelling on disk), or empty text when there is none. The
// exact spelling wins; among several matches the first in name order.
std::string findFileNoCase(const std::string& path);

// The path with every "\" turned into "/".
std::string withSlashes(const std::string& path);

// True when the last component of the path holds a full stop.
bool fileNameHasFullStop(const std::string& path);

}  // namespace kvr::gpf

namespace BIGGPFIN {

// The job's coordinate folder (the job folder and the job's "Def Coord"
// folder name). The settings register the source at start-up; without one a
// bare name is looked for in the current folder only.
void setCoordinateFolderSource(std::function<std::string()> source);

// The file the coordinate routines read for a name, by the rule above. When
// no file exists the result is the name as it would be tried last.
std::string resolveCoordinateFileName(const std::string& name);

}  // namespace BIGGPFIN
