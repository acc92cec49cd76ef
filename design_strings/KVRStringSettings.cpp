#include "KVRStringSettings.h"

#include "GlobalState.h"
#include "LIB_API.h"
#include "PrivateProfile.h"
#include "RtNumber.h"

namespace {

constexpr const char* NotFound = "Not Found";

const bool registered = kvr::rt::registerStateReset([] { stringSettingsCollection().clear(); });

bool absent(const std::string& v) { return v.empty() || v == NotFound; }

std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

StringSettingsCollection& stringSettingsCollection() {
    (void)registered;
    static StringSettingsCollection collection;
    return collection;
}

void KVRStringSettings::getSettings(const std::string& inifile) {
    auto read = [&inifile](const std::string& section, const char* key) {
        return LIB_API::getIniString(section, key, inifile, NotFound, 1024);
    };
    std::string section = Name;
    std::string lines = read(section, "lines");
    if (absent(lines)) {
        section = DefaultSection;
        lines = read(section, "lines");
    }
    LinesToDraw = kvr::rt::CInt(kvr::rt::Val(lines));
    auto number = [&](const char* key) { return kvr::rt::Val(read(section, key)); };
    auto isSet = [&](const char* key) { return number(key) != 0; };
    ChainageStart = number("chainage start");
    ChainageEnd = number("chainage end");
    ChainageInterval = number("chainage interval");
    drawText = isSet("draw text");
    DrawName = isSet("draw name");
    TextFont = read(section, "font");
    if (absent(TextFont)) TextFont = "Arial";
    const std::string size = read(section, "text size");
    TextSize = absent(size) ? 0.2 : kvr::rt::Val(size);
    TextOffset = number("text offset");
    DrawSection = isSet("draw section");
    DrawEdgeMarks = isSet("draw edgemarks");
    SectionOffsetLeft = number("offset left");
    SectionOffsetRight = number("offset right");
    EdgemarkSize = number("edgemark size");
    DrawTangents = isSet("draw tangents");
    DrawOrigins = isSet("draw origins");
    TangentSize = number("tangent size");
    KMMText = isSet("km m text");
    isDefault = section == DefaultSection;
}

bool KVRStringSettings::saveSettings(const std::string& inifile) const {
    namespace ini = kvr::ini;
    if (Name != DefaultSection && isDefault) {
        if (absent(LIB_API::getIniString(Name, "lines", inifile, NotFound, 1024))) return true;
        return ini::WritePrivateProfileString(Name, std::nullopt, std::nullopt, inifile);
    }
    const std::pair<const char*, std::string> keys[] = {
        {"lines", std::to_string(LinesToDraw)},
        {"chainage start", kvr::rt::CStr(ChainageStart)},
        {"chainage end", kvr::rt::CStr(ChainageEnd)},
        {"chainage interval", kvr::rt::CStr(ChainageInterval)},
        {"draw text", flag(drawText)},
        {"draw name", flag(DrawName)},
        {"font", TextFont},
        {"text size", kvr::rt::CStr(TextSize)},
        {"text offset", kvr::rt::CStr(TextOffset)},
        {"draw section", flag(DrawSection)},
        {"draw edgemarks", flag(DrawEdgeMarks)},
        {"offset left", kvr::rt::CStr(SectionOffsetLeft)},
        {"offset right", kvr::rt::CStr(SectionOffsetRight)},
        {"edgemark size", kvr::rt::CStr(EdgemarkSize)},
        {"draw tangents", flag(DrawTangents)},
        {"tangent size", kvr::rt::CStr(TangentSize)},
        {"draw origins", flag(DrawOrigins)},
        {"km m text", flag(KMMText)},
    };
    // All keys in one replace of the file: a failure leaves it as it was.
    std::vector<ini::ProfileChange> changes;
    for (const auto& [key, value] : keys) changes.push_back({Name, std::string(key), value});
    return ini::WritePrivateProfileStrings(changes, inifile);
}
