#pragma once
// Checks of typed paths. Inside the program a path uses "/" and is rooted
// when it starts with "/"; text from Windows (a drive root such as "C:\", a
// single "\" or a network root "\\server\share") is judged by the same rules
// as pure text. None of these ever fails: a path that cannot be judged is
// not usable, not a folder, not well formed.
#include <string>
#include <string_view>

namespace Lib_FileApi {

// True when the path exists (a network path only when testNetwork), or when
// it is rooted and every name below its root is well formed: not empty at the
// start, no character below 32 and none of * \ : > < | ? " / (the separator
// of the root's kind excepted).
bool IsPathUsable(std::string_view path, bool testNetwork);

// True when the path names an existing folder (letter case ignored).
bool IsDirectory(std::string_view path);

// True when the path, with "/" read as "\" and every "\.\" dropped, starts
// with "\\", "\" or a drive root, holds none of : * ? < > | " from its fourth
// character on, no "\\" from its third on, and every "\." begins "\..\".
bool IsPathWellFormed(std::string_view path);

// True when the text names an existing file or folder (letter case ignored;
// a relative text is taken from the working folder).
bool PathExists(std::string_view path);

}  // namespace Lib_FileApi
