#pragma once
// Path helpers of the survey-file readers and writers over the platform's
// path layer: names may use "\" as a folder separator and are found without
// regard to letter case, as the suite's files expect.
#include <optional>
#include <string>
#include <string_view>

namespace kvr::files {

// True when the name holds a folder part ("/" or "\").
bool hasFolder(std::string_view name);

// Position of the last folder separator ("/" or "\"), or npos.
size_t lastSeparator(std::string_view name);

// The last component of a path (the whole text when it has no folder).
std::string_view fileNameOnly(std::string_view name);

// The folder text with one trailing "/" ensured; empty stays empty.
std::string addSeparator(std::string_view folder);

// The existing ordinary file the name refers to, with its on-disk spelling.
// Folders and hidden files (names starting with a full stop) are not found.
std::optional<std::string> findFile(std::string_view name);

// A name in the job's coordinate folder: JobFolder / CoordFolderName / name.
std::string inCoordFolder(std::string_view name);

}  // namespace kvr::files
