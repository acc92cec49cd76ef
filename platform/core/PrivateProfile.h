#pragma once
// The private-profile (INI) functions the suite's programs read and write
// their settings with, behaving as the Windows ones do:
// - section and key names are compared without regard to letter case, blanks
//   around a name are ignored, and the first match wins (a second section of
//   the same name is never read);
// - lines are "[section]", "key=value", comments starting with ";", and blank
//   lines; text before the first section is ignored; a line in a section
//   without "=" is a key with an empty value;
// - a value read alone loses the blanks around it and one pair of matching
//   single or double quotes around it;
// - results are cut to the buffer size given: one value to size - 1
//   characters, a NUL-separated list (ended by a second NUL) to size - 2;
// - a write changes only the lines it must: every other byte of the file stays
//   as it was; the lines it writes end in CR LF; a missing file is created
//   (its folder must exist); the file is replaced through a temporary file so
//   a failed write leaves the old one.
// Files are Windows-1252 and may have CR LF or LF line ends; names, values and
// results here are UTF-8. A file name without a folder lives in the
// configuration folder ("WIN.INI" is win.ini there). Files are found without
// regard to letter case; a name that begins with a drive letter names no file.
//
// std::nullopt stands for the null pointer of the Windows calls.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::ini {

using Arg = std::optional<std::string_view>;

// Reads one value (section and key given), the key names of a section (key
// null) or the section names of the file (section null). `buffer` receives
// what the call writes: the characters and their terminating NUL(s), never
// more than `size` characters. A missing value, or a section without keys when
// listing keys, gives the default (its trailing blanks removed; null is "").
// Returns the count of characters before the final NUL.
uint32_t GetPrivateProfileString(Arg section, Arg key, Arg defaultText, std::string& buffer, uint32_t size,
                                 std::string_view file);

// The value's leading number (blanks, an optional sign and decimal digits; a
// value without digits is 0); the default when the key is missing or empty.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view file);

// The lines of a section as "key=value" (or the key alone for a line without
// "="), each followed by a NUL, the list ended by a second NUL. Comments and
// blank lines are left out.
uint32_t GetPrivateProfileSection(std::string_view section, std::string& buffer, uint32_t size,
                                  std::string_view file);

// The same section as the file holds it, for a caller that writes some of its
// lines back unchanged: the section's header line and its key lines (comments
// and blank lines left out), each as the file's bytes with its line end, and
// each key line also as GetPrivateProfileSection lists it (UTF-8, "key=value"
// or the key alone; a NUL byte of the line stays in it). Nothing for a missing
// file or section.
struct HeldLine {
    std::string bytes;
    std::string text;
};
struct HeldSection {
    std::string header;
    std::vector<HeldLine> lines;
};
std::optional<HeldSection> GetPrivateProfileSectionAsHeld(std::string_view section, std::string_view file);

// The section names of the file, each followed by a NUL, ended by a second NUL.
uint32_t GetPrivateProfileSectionNames(std::string& buffer, uint32_t size, std::string_view file);

// Writes a value; a null value deletes the key, a null key deletes the
// section's header and keys (its comments stay). All four null (or only the
// file given) flushes the cache (every read sees the file as the disk holds
// it, whose copy in memory is checked against it) and returns false. A name or
// value holding a line break is refused (false), as is a file that exists but
// cannot be read. Returns true when the file holds the change.
bool WritePrivateProfileString(Arg section, Arg key, Arg value, Arg file);

// Several writes to one file as one replace: the file holds every change or
// none. Each change is as WritePrivateProfileString's (section, key and value;
// a null value deletes the key, a null key the section).
struct ProfileChange {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};
bool WritePrivateProfileStrings(const std::vector<ProfileChange>& changes, std::string_view file);

// The file the changes go to and the bytes it would then hold, for a save
// that replaces it together with other files (FileSet.h); nullopt when a
// change is refused or the file cannot be read. The bytes are those it
// holds when nothing changes.
struct ProfileBytes {
    std::filesystem::path file;
    std::string bytes;
    bool changed = false;
};
std::optional<ProfileBytes> ProfileWithChanges(const std::vector<ProfileChange>& changes, std::string_view file);

// Replaces the keys of a section with the NUL-separated lines given (ended by
// an empty line or the end of the text); the section's comments stay. A
// missing section is added at the end of the file.
bool WritePrivateProfileSection(std::string_view section, std::string_view lines, std::string_view file);

// The same over the Windows profile, win.ini in the configuration folder.
uint32_t GetProfileString(Arg section, Arg key, Arg defaultText, std::string& buffer, uint32_t size);
int32_t GetProfileInt(std::string_view section, std::string_view key, int32_t defaultValue);
bool WriteProfileString(Arg section, Arg key, Arg value);

// The path of the Windows profile.
std::filesystem::path winIniPath();

// The existing file a profile name reads from; empty when there is none.
std::optional<std::filesystem::path> locateProfile(std::string_view file);

}  // namespace kvr::ini
