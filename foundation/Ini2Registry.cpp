#include "Ini2Registry.h"

#include "Errors.h"
#include "Interaction.h"
#include "RegistryStore.h"
#include "RtNumber.h"
#include "RtText.h"

namespace {
constexpr std::string_view BaseKey = "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\";
}

Ini2Registry::~Ini2Registry() { kvr::ui::interaction().processEvents(); }

std::string Ini2Registry::keyPath(std::string_view section, std::string_view profileFile, bool trailingSeparator) {
    std::string path(BaseKey);
    if (!profileFile.empty()) path += std::string(profileFile) + "\\";
    path += section;
    if (trailingSeparator) path += "\\";
    return path;
}

void Ini2Registry::point(std::string_view section, std::string_view profileFile, bool trailingSeparator) {
    reg_.setClassKey(kvr::reg::HKEY_CURRENT_USER);
    reg_.setSectionKey(keyPath(section, profileFile, trailingSeparator));
}

int32_t Ini2Registry::Write2Registriy(std::string_view section, std::string_view KeyWord, std::string_view value,
                                      std::string_view profileFile) {
    Errors::StepRunner run("Write2Registriy");
    const bool carryOn = run.step([&] {
        reg_.setValueEx(kvr::reg::HKEY_CURRENT_USER, keyPath(section, profileFile, true), std::string(KeyWord),
                        kvr::reg::REG_SZ, RegistryValue(value), RegistryValue(value));
    });
    return carryOn ? 1 : 0;
}

int32_t Ini2Registry::Write2RegistryAll(std::string_view section,
                                       const std::vector<std::pair<std::string, std::string>>& values,
                                       std::string_view profileFile) {
    Errors::StepRunner run("Write2Registriy");
    std::vector<std::pair<std::string, kvr::reg::Data>> data;
    data.reserve(values.size());
    for (const auto& [key, value] : values) data.push_back({key, {kvr::reg::REG_SZ, value + '\0'}});
    const std::string path = keyPath(section, profileFile, true);
    const bool carryOn = run.step([&] {
        if (kvr::reg::setValues(kvr::reg::HKEY_CURRENT_USER, path, data) != kvr::reg::ERROR_SUCCESS)
            throw RegistryError(cRegistry::ErrSetValue,
                                "Failed to set the registry values of Key: '" + std::to_string(static_cast<int32_t>(kvr::reg::HKEY_CURRENT_USER)) +
                                    "',Section: '" + path + "'; none of them is stored",
                                "Write2Registriy");
    });
    return carryOn ? 1 : 0;
}

std::string Ini2Registry::ReadFromRegistry(std::string_view section, std::string_view KeyWord,
                                           std::string_view profileFile, std::string_view defaultText) {
    Errors::StepRunner run("ReadFromRegistry");
    point(section, profileFile, profileFile.empty());
    reg_.setValueKey(std::string(KeyWord));
    reg_.setDefault(RegistryValue(defaultText));
    bool exists = false;
    if (!run.step([&] { exists = reg_.KeyExists(); })) return {};
    if (!exists) return std::string(defaultText);
    std::string result;
    if (!run.step([&] { result = reg_.Value().toText(); })) return {};
    return result;
}

bool Ini2Registry::privateBoolOut(std::string_view section, std::string_view KeyWord, std::string_view profileFile,
                                  bool defaultValue) {
    Errors::StepRunner run("privateBoolOut");
    point(section, profileFile, true);
    reg_.setValueKey(std::string(KeyWord));
    reg_.setDefault(RegistryValue(defaultValue ? "True" : "False"));
    bool exists = false;
    if (!run.step([&] { exists = reg_.KeyExists(); })) return false;
    if (!exists) return defaultValue;
    std::string text;
    if (!run.step([&] { text = reg_.Value().toText(); })) return false;
    const std::string lower = kvr::rt::LCase(text);
    if (lower == "true") return true;
    if (lower == "false") return false;
    if (kvr::rt::IsNumeric(text)) return kvr::rt::Val(text) != 0;
    return defaultValue;
}

void Ini2Registry::privateProfileBox(const std::function<void(const std::string&)>& addItem,
                                     std::string_view SectionName, std::string_view profileFile) {
    Errors::StepRunner run("privateProfileBox");
    point(SectionName, profileFile, true);
    std::vector<std::string> names;
    int32_t count = 0;
    if (!run.step([&] { reg_.EnumerateValues(names, count); })) return;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (kvr::rt::trimView(name).empty()) continue;
        if (!run.step([&] { addItem(name); })) return;
    }
}

void Ini2Registry::PrivateProfileList(std::string_view section, std::string_view profileFile,
                                      std::vector<std::string>& outaray, int32_t& count) {
    Errors::StepRunner run("PrivateProfileList");
    count = 0;
    point(section, profileFile, true);
    std::vector<std::string> names;
    int32_t n = 0;
    if (!run.step([&] { reg_.EnumerateValues(names, n); })) return;
    count = n;
    outaray.assign(static_cast<size_t>(count) + 1, std::string());
    for (int32_t i = 1; i <= count; ++i) outaray[static_cast<size_t>(i - 1)] = names[static_cast<size_t>(i)];
}

void Ini2Registry::ReturnAllProfileDeatils(std::string_view section, std::vector<std::string>& ProfileName,
                                           std::vector<std::string>& ProfileValue, int32_t& NoProfiles,
                                           std::string_view profileFile) {
    Errors::StepRunner run("ReturnAllProfileDeatils");
    NoProfiles = 0;
    ProfileName.assign(1, std::string());
    ProfileValue.assign(1, std::string());
    point(section, profileFile, true);
    std::vector<std::string> names;
    int32_t n = 0;
    if (!run.step([&] { reg_.EnumerateValues(names, n); })) return;
    NoProfiles = n;
    ProfileName.assign(static_cast<size_t>(n) + 1, std::string());
    ProfileValue.assign(static_cast<size_t>(n) + 1, std::string());
    for (int32_t i = 1; i <= n; ++i) {
        const size_t at = static_cast<size_t>(i - 1);
        ProfileName[at] = names[static_cast<size_t>(i)];
        reg_.setValueKey(names[static_cast<size_t>(i)]);
        const bool carryOn = run.step([&] {
            if (reg_.KeyExists()) ProfileValue[at] = reg_.Value().toText();
        });
        if (!carryOn) return;
    }
}

int32_t Ini2Registry::DeletePrivateProfileString(std::string_view section, const kvr::rt::Variant& lpKeyName,
                                                 const kvr::rt::Variant& /*lpString*/, std::string_view profileFile) {
    Errors::StepRunner run("DeletePrivateProfileString");
    point(section, profileFile, true);
    std::string keyWord;
    if (!run.step([&] { keyWord = lpKeyName.toText(); })) return 0;
    if (!keyWord.empty()) {
        // Only the value named goes; the section and its other values stay.
        reg_.setValueKey(keyWord);
        run.step([&] {
            if (reg_.KeyExists()) reg_.DeleteValue();
        });
        return 0;
    }
    std::vector<std::string> names;
    int32_t n = 0;
    if (!run.step([&] { reg_.EnumerateValues(names, n); })) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        reg_.setValueKey(names[static_cast<size_t>(i)]);
        if (!run.step([&] {
                if (reg_.KeyExists()) reg_.DeleteValue();
            }))
            return 0;
    }
    if (n > 0) run.step([&] {
            if (reg_.KeyExists()) reg_.DeleteKey();
        });
    return 0;
}

int32_t Ini2Registry::WritePrivateProfileSection(std::string_view, std::string_view, std::string_view) { return 0; }
