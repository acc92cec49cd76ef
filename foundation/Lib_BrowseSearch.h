#pragma once
// Searches of folder trees for texture and symbol pictures and for a job's
// data files. Names are compared without regard to letter case; folders are
// read in name order; a search never follows a link out of its tree. A folder
// that does not exist gives no entries. Paths are built with "/" from the
// folder text the caller gives.
#include <cstdint>
#include <string>
#include <vector>

namespace Lib_Browse {

// The files of the folder's subfolders that match the patterns of a file
// type: "*.*" the survey data files, "kvr" those other than coordinate and
// field-data files, anything else "*." followed by the type (split at
// commas). Files lying directly in the folder are never listed. Files of a
// subfolder are listed as folder/subfolder/name in lower case; with `deep`,
// the matching files of its own subfolders too, with their case as found
// (those subfolders are searched when the subfolder is one of the job's
// coordinate or field-data folders, "psion", "coord", "volumes" or "drains",
// or when `allSubfolders` is set). The list is emptied and sized first; the
// result is the number of paths listed at positions 0, 1, 2 ...
int32_t findDataFiles(const std::string& folder, std::vector<std::string>& list, const std::string& fileType,
                      bool deep, bool allSubfolders);

// The file itself when it exists as named; else the file in the folder; else
// the first picture of that name found in the folder's subfolders and theirs.
// Empty text when none is found (or the name is empty).
std::string locateFile(const std::string& fileName, const std::string& folder);

// The files directly in the folder whose names hold "." and the extension
// ("bmp" when none is given), as found, then the files of each subfolder that
// match "*." and the extension, in lower case. Returns the number listed.
int32_t listFilesByExtension(const std::string& folder, std::vector<std::string>& list, std::string extension);

// Appends to `list` at position `fileCount` on every file of the folder and
// of its subfolders (depth first, a folder's own files first) whose name
// matches the pattern, counting them in `fileCount` and the folders passed
// in `folderCount`. The list grows by 100 positions when it is full. The
// folder text gets its trailing "/" here.
void findFilesRecursive(std::string& folder, const std::string& pattern, int32_t& folderCount,
                        std::vector<std::string>& list, int32_t& fileCount);

}  // namespace Lib_Browse
