#pragma once
// Taking a path apart into the folders above its file, the file's name and
// its extension, and telling whether a file is there. Paths may use "\" or
// "/" as separators.
#include <string>

namespace LIB_FILE {

// With c the last separator, b the one before it and a the one before that
// (0 when missing, positions from 1): base path = text before a; outer folder
// = text between a and b; inner folder = text between b and c; file name =
// text after c up to its first "."; extension = the text after that ".".
// base + sep + outer + sep + inner is the file's folder when the path has
// three separators or more.
void splitPath(const std::string& path, std::string& basePath, std::string& outerFolder, std::string& innerFolder,
               std::string& fileName, std::string& extension);

// True when an ordinary file matches the path (wildcards allowed in the last
// part); folders and hidden files do not count, and any failure gives false.
bool fileExists(const std::string& path);

}  // namespace LIB_FILE
