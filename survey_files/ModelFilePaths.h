#pragma once
// Path handling of the survey-file readers and writers. Names come from the
// file dialog, the command line and files written on other systems, so a
// backslash is taken as a folder separator and names are found without regard
// to letter case (keeping the case on disk), as the suite's files expect.
#include <optional>
#include <string>
#include <string_view>

namespace kvr::files {

// The name with every backslash turned into "/".
std::string toInternal(std::string_view name);

// True when the name holds a folder part ("/" or "\").
bool hasFolder(std::string_view name);

// Position of the last folder separator, or npos.
size_t lastSeparator(std::string_view name);

// The last component of a path (the whole text when it has no folder).
std::string_view fileNameOnly(std::string_view name);

// The folder text with one trailing "/" ensured; empty stays empty.
std::string addSeparator(std::string_view folder);

// The existing ordinary file the name refers to: found as written, or else
// with each component matched without regard to letter case. Folders and
// hidden files (names starting with a full stop) are not found.
std::optional<std::string> findFile(std::string_view name);

// The name of a new file in the job's coordinate folder when it has no folder
// of its own: JobFolder / CoordFolderName / name.
std::string inCoordFolder(std::string_view name);

}  // namespace kvr::files
