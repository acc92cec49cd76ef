#pragma once
// Path texts: the folder separator at the end of a folder, the file name part
// of a path, and whether a folder exists. Names may use "\" or "/"; a folder
// gets "/" appended, and a name that begins with a drive letter names nothing.
#include <string>
#include <string_view>

namespace FILEOPS {

// The path with a folder separator at its end: "/" is appended unless the
// text already ends in "/" or "\". Empty text stays empty, and a text as long
// as the system's path limit (4096) or longer comes back unchanged.
std::string addBackslash(std::string_view path);

// The part after the last "\" or "/"; the whole text when it has none.
std::string getFileNameOnly(std::string_view path);
std::string stripFolderPath(std::string_view path);

// True when the path names an existing folder (letter case ignored, one
// trailing separator allowed, wildcards in the last part allowed). A file is
// no folder.
bool dirExists(std::string_view path);

}  // namespace FILEOPS
