#pragma once
// Per-user settings with the shape of the INI calls (section, key word,
// value, profile file) kept in the current user's part of the registry under
// "SOFTWARE\VOR Ozizuzi\DUDE2010\" followed by the profile file (when given)
// and the section. Values are texts, stored and read back exactly as they
// are; flags travel as the words True and False.
//
// Every operation but WritePrivateProfileSection hands a failure to the error
// reporter with its own name as the title; Retry runs the failing step again,
// ContinueNext goes on with the next step, and leaving returns what the
// operation says.
//
// The box filler that takes a list or combo box is defined apart, with the
// widgets, in Ini2RegistryWidgets.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Variant.h"
#include "cRegistry.h"

class QListWidget;
class QComboBox;

class Ini2Registry {
public:
    Ini2Registry() = default;
    // Lets pending window events run once.
    ~Ini2Registry();
    Ini2Registry(const Ini2Registry&) = delete;
    Ini2Registry& operator=(const Ini2Registry&) = delete;

    // The key path of a section: the base, the profile file and "\" when
    // given, the section, and "\" when trailingSeparator.
    static std::string keyPath(std::string_view section, std::string_view profileFile, bool trailingSeparator);

    // Writes the value as text (the key is created when missing). 1 when it
    // was written or the reporter said carry on, 0 when it said leave.
    int32_t Write2Registriy(std::string_view section, std::string_view KeyWord, std::string_view value,
                            std::string_view profileFile);
    // Writes every value as text in one write of the store (the key is
    // created when missing): all or none. 1 when written or the reporter said
    // carry on, 0 when it said leave.
    int32_t Write2RegistryAll(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
                              std::string_view profileFile);
    // The value as text; the default when the section or the value is
    // missing; empty text when the reporter said leave.
    std::string ReadFromRegistry(std::string_view section, std::string_view KeyWord, std::string_view profileFile,
                                 std::string_view defaultText);
    // "true" and "false" in any letter case, or a number (true when not 0);
    // anything else, or a missing section, gives the default; false on leave.
    bool privateBoolOut(std::string_view section, std::string_view KeyWord, std::string_view profileFile,
                        bool defaultValue);
    // Hands the section's value names that are not blank to addItem, in
    // order; nothing is cleared first.
    void privateProfileBox(const std::function<void(const std::string&)>& addItem, std::string_view SectionName,
                           std::string_view profileFile);
    void privateProfileBox(QListWidget* BoxName, std::string_view SectionName, std::string_view profileFile);
    void privateProfileBox(QComboBox* BoxName, std::string_view SectionName, std::string_view profileFile);
    // The section's value names at outaray[0..count-1]; outaray holds count + 1
    // elements, the last empty.
    void PrivateProfileList(std::string_view section, std::string_view profileFile, std::vector<std::string>& outaray,
                            int32_t& count);
    // Names and values of the section's values at [0..NoProfiles-1]; both
    // arrays hold NoProfiles + 1 elements.
    void ReturnAllProfileDeatils(std::string_view section, std::vector<std::string>& ProfileName,
                                 std::vector<std::string>& ProfileValue, int32_t& NoProfiles,
                                 std::string_view profileFile);
    // With a key word: deletes that one value. Without one: deletes every
    // value of the section and then its key (a key without values stays).
    // Always 0.
    int32_t DeletePrivateProfileString(std::string_view section, const kvr::rt::Variant& lpKeyName,
                                       const kvr::rt::Variant& lpString, std::string_view profileFile);
    // Does nothing; 0.
    int32_t WritePrivateProfileSection(std::string_view lpAppName, std::string_view lpString,
                                       std::string_view lpFileName);

private:
    void point(std::string_view section, std::string_view profileFile, bool trailingSeparator);

    cRegistry reg_;
};
