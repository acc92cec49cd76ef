/*
 * Reads and writes the graphics settings of one string in an INI file, and keeps the program-wide
 * collection of them. getSettings uses the string's own section when it holds a "lines" key, else
 * the Default section, and reads every key from that one section. saveSettings either removes the
 * section of a string that follows the defaults, or writes all eighteen keys. For values that did
 * not change, it reuses the text already in the file.
 */
#include "KVRStringSettings.h"

#include "GlobalState.h"
#include "LIB_API.h"
#include "PrivateProfile.h"
#include "RtNumber.h"

namespace {

// Passed as the default of every INI read, so it marks a key the file lacks; absent also treats an
// empty value as missing.
constexpr const char* NotFound = "Not Found";

// Runs at static initialisation, so the program state reset empties the collection.
const bool registered = kvr::rt::registerStateReset([] { stringSettingsCollection().clear(); });

bool absent(const std::string& v) { return v.empty() || v == NotFound; }

std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

StringSettingsCollection& stringSettingsCollection() {
    (void)registered;
    // A function-local static: it is created on the first call and shared by every caller.
    static StringSettingsCollection collection;
    return collection;
}

void KVRStringSettings::getSettings(const std::string& inifile) {
    auto read = [&inifile](const std::string& section, const char* key) {
        return LIB_API::getIniString(section, key, inifile, NotFound, 1024);
    };
    std::string section = Name;
    std::string lines = read(section, "lines");
    // The "lines" key alone decides the section, so a string section that holds other keys but no
    // "lines" is ignored entirely.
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
    // Only the font and the text size have defaults of their own, Arial and 0.2. Every other key
    // takes whatever Val makes of the text read.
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
    // This is also true when Name is "Default" itself.
    isDefault = section == DefaultSection;
}

bool KVRStringSettings::saveSettings(const std::string& inifile) const {
    namespace ini = kvr::ini;
    // The section is removed only when it holds a "lines" value; otherwise there is nothing to
    // remove and the save counts as done. Passing no key and no value deletes the whole section.
    if (Name != DefaultSection && isDefault) {
        if (absent(LIB_API::getIniString(Name, "lines", inifile, NotFound, 1024))) return true;
        return ini::WritePrivateProfileString(Name, std::nullopt, std::nullopt, inifile);
    }
    // A value the file already holds keeps the text it has there ("0.50",
    // "-1"), so that a save without an edit changes nothing.
    const auto held = [&](const char* key, double value, std::string text) {
        const std::string old = LIB_API::getIniString(Name, key, inifile, NotFound, 1024);
        // Values are compared as numbers: with "0.50" in the file and a value of 0.5, "0.50" is
        // written back.
        return !absent(old) && kvr::rt::IsNumeric(old) && kvr::rt::Val(old) == value ? old : text;
    };
    const auto number = [&](const char* key, double value) { return held(key, value, kvr::rt::CStr(value)); };
    const auto flagOf = [&](const char* key, bool value) {
        const std::string old = LIB_API::getIniString(Name, key, inifile, NotFound, 1024);
        // Any nonzero old value matches true, so "-1" stays "-1" while the flag is set.
        return !absent(old) && kvr::rt::IsNumeric(old) && (kvr::rt::Val(old) != 0) == value ? old : flag(value);
    };
    const std::pair<const char*, std::string> keys[] = {
        {"lines", held("lines", LinesToDraw, std::to_string(LinesToDraw))},
        {"chainage start", number("chainage start", ChainageStart)},
        {"chainage end", number("chainage end", ChainageEnd)},
        {"chainage interval", number("chainage interval", ChainageInterval)},
        {"draw text", flagOf("draw text", drawText)},
        {"draw name", flagOf("draw name", DrawName)},
        {"font", TextFont},
        {"text size", number("text size", TextSize)},
        {"text offset", number("text offset", TextOffset)},
        {"draw section", flagOf("draw section", DrawSection)},
        {"draw edgemarks", flagOf("draw edgemarks", DrawEdgeMarks)},
        {"offset left", number("offset left", SectionOffsetLeft)},
        {"offset right", number("offset right", SectionOffsetRight)},
        {"edgemark size", number("edgemark size", EdgemarkSize)},
        {"draw tangents", flagOf("draw tangents", DrawTangents)},
        {"tangent size", number("tangent size", TangentSize)},
        {"draw origins", flagOf("draw origins", DrawOrigins)},
        {"km m text", flagOf("km m text", KMMText)},
    };
    // The loop stops at the first failed write; the keys before it stay written.
    for (const auto& [key, value] : keys)
        if (!ini::WritePrivateProfileString(Name, key, value, inifile)) return false;
    return true;
}
