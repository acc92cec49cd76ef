#pragma once
// Settings access over the private-profile functions: one value as text, as a
// whole number or as a flag, the key names of a section, a whole section as
// keys and values, and a value of the Windows profile. Readers pass
// "Not Found" as the default of a text and test for it. Nothing here writes:
// callers write through kvr::ini::WritePrivateProfileString themselves.
//
// The list fillers that take a list or combo box are defined apart, with the
// widgets, in LIB_APIWidgets.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QComboBox;

namespace LIB_API {

// The value, or the default when the key or section is missing; read afresh
// from the file, and cut to size - 1 characters. A negative size raises 5.
std::string getIniString(std::string_view section, std::string_view key, std::string_view file,
                         std::string_view defaultText, int32_t size);

// The value's leading whole number; the default when the key is missing.
int32_t getIniInt(std::string_view section, std::string_view key, std::string_view file, int32_t defaultValue);

// "-1" and "True" are true, "0" and "False" false (letter case counts); any
// other value is true when its leading number is not 0 ("true" is false); a
// missing key gives the default.
bool getIniBoolean(std::string_view section, std::string_view key, bool defaultValue, std::string_view file);

// Stores the key names of the section in `names` from `nextIndex` on and
// advances `nextIndex` past them; the vector grows to nextIndex + 10 elements
// whenever the next index lies beyond it. A missing section stores nothing.
void getIniKeys(std::string_view section, std::string_view file, std::vector<std::string>& names, int32_t& nextIndex);

// The lines of a section: count lines, keys and values sized count + 1 (the
// last slot spare, old contents gone); line i splits at its first "=", and a
// line without one leaves key i and value i empty. At most 32767 characters
// of the section are read.
void getIniSection(std::string_view section, std::vector<std::string>& keys, std::vector<std::string>& values,
                   int32_t& count, std::string_view file);

// Hands each key name of the section to `addItem`, in file order.
void fillListWithIniKeys(const std::function<void(const std::string&)>& addItem, std::string_view section,
                         std::string_view file);
// The same, adding each name as an item of the list or combo box.
void fillListWithIniKeys(QListWidget* list, std::string_view section, std::string_view file);
void fillListWithIniKeys(QComboBox* list, std::string_view section, std::string_view file);

// A value of the Windows profile (win.ini in the configuration folder), or
// "Not Found"; at most 255 characters.
std::string getWinIniString(std::string_view section, std::string_view key);

// False for a text that is blank, or holds a double quote, ";", "=", "[" or "]".
bool isValidIniName(std::string_view text);

}  // namespace LIB_API
