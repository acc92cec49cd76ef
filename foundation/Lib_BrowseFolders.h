#pragma once
// Where the program's own files are: the support folder (the folder of
// "kvr.ini", "render.ini", "quorvel.ini" and the shared feature files) and the
// texture folder. The installation records the support folder in the
// registry, HKEY_LOCAL_MACHINE "SOFTWARE\VOR Ozizuzi", value "Support Path";
// without it the support folder is "VOR Ozizuzi" in the user's documents (or,
// for an installation for all users, "ALLUSERS", in the application data).
#include <string>

namespace Lib_Browse {

// The registry key of the installation.
inline constexpr const char* InstallationKey = "SOFTWARE\\VOR Ozizuzi";

// The support folder with a trailing "/": the recorded "Support Path" when it
// exists, else the program's own folder; with none recorded, "VOR Ozizuzi/"
// in the documents folder (the application-data folder for all users). The
// folder is never created here. Empty text when the user chose to leave
// after an error.
std::string Return_SysPath();

// The support folder as the starting folder of a file dialog: the recorded
// "Support Path" when it exists (with a trailing "/"), else "VOR Ozizuzi" in
// the documents folder (no trailing "/").
std::string Return_SupportPath();

// The texture folder: "render.ini" section "TexturePath" when it names one,
// else ProgramFolder + "Textures", created first when `create` is set.
std::string getTexturePath(bool create);

}  // namespace Lib_Browse
