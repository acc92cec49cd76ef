#pragma once
// Network paths and the drive letters mapped to them. A network path begins
// with two separators, the server and the share ("\\Server\Data\Jobs" or
// "//Server/Data/Jobs"). Drive letters exist here only as a table that the
// program (or a test) fills: each entry a drive root such as "Z:\" and, for a
// network drive, the share it is connected to. The table starts empty, so
// every network path keeps its own form.
#include <string>
#include <string_view>
#include <vector>

namespace Lib_UNC {

struct DriveEntry {
    std::string root;        // "Z:\"
    bool remote = false;     // a network drive
    std::string remoteName;  // "\\Server\Data"; empty when it cannot be read
};

// The drive table, in drive-letter order. Program state resets empty it.
void setDriveTable(std::vector<DriveEntry> drives);
const std::vector<DriveEntry>& driveTable();

// True for a text that begins with two separators followed by a server name.
bool isNetworkPath(std::string_view path);

// The path in drive-letter form when a mapped drive reaches it (lower case,
// every "remote name + separator" replaced by the drive root), else as given;
// reduced to its folder, without a trailing separator, when it ends in a file
// name with a three-character extension. Paths shorter than 4 characters
// come back as they are.
std::string ContvertFromUNC(std::string_view path);

// The first step of ContvertFromUNC alone: the drive-letter form of a
// network path, any other path unchanged.
std::string toDriveForm(std::string_view path);

// The root of the first network drive whose remote name begins the path
// (compared in lower case), handing back that remote name; empty text when
// none does (the remote name then stays as it was); the path itself, with an
// empty remote name, when it is no network path. A network drive whose
// remote name cannot be read is passed over.
std::string findMappedDrive(std::string_view path, std::string& remoteName);

// The drive roots, each followed by a NUL, as the 104-character buffer holds
// them; empty text when they do not fit (all 26 letters in use).
std::string getDriveRoots();

// The share a drive ("Z:") is connected to; empty text when it is no network
// drive or none is recorded.
std::string getRemoteName(std::string_view drive);

}  // namespace Lib_UNC
