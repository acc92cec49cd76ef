#pragma once
// How names of files and folders become paths on this system. Names read from
// the suite's files and settings may use "\" and may differ in letter case
// from the names on disk (the suite treats names without regard to case), so a name
// is resolved component by component without regard to case, keeping the case
// found on disk. A name that begins with a drive letter ("C:\Data") names
// nothing here and resolves to nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::path {

// The name with every "\" turned into "/".
std::string toSlashes(std::string_view name);

// True when the name begins with a drive letter and a colon.
bool startsWithDrive(std::string_view name);

// True when the last component holds "*" or "?".
bool hasWildcard(std::string_view name);

// The existing file or folder that the name denotes, each component matched
// exactly when possible and otherwise without regard to letter case (the first
// match in name order when several differ only in case). Empty when nothing
// matches, the name is empty or it begins with a drive letter. A trailing
// separator requires a folder.
std::optional<std::filesystem::path> resolveExisting(std::string_view name);

// Where a file of this name is created or replaced: its folder must exist
// (resolved as above); the last component is the on-disk name of an existing
// entry that matches it without regard to case, else the name as given.
// Empty when the folder is missing or the name has no last component.
std::optional<std::filesystem::path> resolveForWrite(std::string_view name);

// Wildcard match as the suite's file listings use it, letter case ignored:
// "*" any run of characters, "?" any one character, "*.*" every name, and a
// pattern ending in "." also matches the name without a full stop ("*." the
// names that have none).
bool matchesWildcard(std::string_view pattern, std::string_view name);

// The entries of the pattern's folder whose names match its last component
// (wildcards allowed; without any, the one entry of that name, case ignored),
// sorted by name. "." and ".." never appear. Empty when the folder is missing.
std::vector<std::filesystem::path> listMatching(std::string_view pattern);

}  // namespace kvr::path
