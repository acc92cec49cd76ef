/*
 * Reads and writes the spot-height options as eight keys of one section of an INI file.
 * readSettings looks up each key through valueOf, cleans the value with checkValue or limitText,
 * and falls back to the struct's defaults. writeSettings turns the struct back into text in the
 * same key order and hands every change to WritePrivateProfileStrings in a single call. Both
 * functions pair fields with Keys by position.
 */
#include "SpotHeightSettings.h"

#include <cmath>
#include <optional>
#include <vector>

#include "LIB_API.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"

namespace kvr::cad::spot {

// Indices 0 to 3 are the text options and 4 to 7 the block-attribute ones. readSettings and
// writeSettings both address them by position, so reordering the keys means changing both.
const std::array<const char*, 8> Keys = {"LevCheck",       "LowerLimit",       "UpperLimit",       "Spots",
                                         "Block LevCheck", "Block LowerLimit", "Block UpperLimit", "Block Spots"};

namespace {

constexpr const char* NotFound = "Not Found";

// The value, or nothing when the key is missing ("" or "Not Found").
std::optional<std::string> valueOf(const std::string& file, const char* key) {
    // A key the file lacks comes back as the fallback "Not Found", which is then treated like an
    // empty value.
    std::string v = LIB_API::getIniString(Section, key, file, NotFound, 1024);
    if (v.empty() || v == NotFound) return std::nullopt;
    return v;
}

int checkValue(const std::optional<std::string>& v) {
    if (!v || !isNumericLimit(*v)) return 0;
    // The value is rounded under the default rounding mode and must then lie in 0..2. For example,
    // "1.4" gives 1, "2.6" rounds to 3 and so gives 0, and "abc" gives 0.
    const double d = std::nearbyint(kvr::rt::Val(*v));
    return d >= 0 && d <= 2 ? int(d) : 0;
}

std::string limitText(const std::optional<std::string>& v, const char* fallback) {
    // The text is kept as it stands, blanks included, once it passes as numeric; "12m" gives the
    // fallback instead.
    return v && isNumericLimit(*v) ? *v : std::string(fallback);
}

// Any value outside 1 and 2, such as -1 or 5, is written as "0".
std::string checkText(int value) { return value == 1 ? "1" : value == 2 ? "2" : "0"; }

}  // namespace

std::string settingsFile() { return kvr::ProgramFolder + "kvr.ini"; }

bool isNumericLimit(const std::string& text) { return kvr::rt::IsNumeric(text); }

// Val may raise rt::Error, and an infinite or NaN result is also mapped to 0.
double limitValue(const std::string& text) {
    try {
        const double v = kvr::rt::Val(text);
        return std::isfinite(v) ? v : 0;
    } catch (const kvr::rt::Error&) {
        return 0;
    }
}

SpotHeightSettings readSettings(const std::string& iniFile) {
    SpotHeightSettings s;
    s.levCheck = checkValue(valueOf(iniFile, Keys[0]));
    s.lowerLimit = limitText(valueOf(iniFile, Keys[1]), "0");
    s.upperLimit = limitText(valueOf(iniFile, Keys[2]), "999");
    // Feature codes are not checked. Only the text code has a non-empty default.
    s.spots = valueOf(iniFile, Keys[3]).value_or("PL");
    s.blockLevCheck = checkValue(valueOf(iniFile, Keys[4]));
    s.blockLowerLimit = limitText(valueOf(iniFile, Keys[5]), "0");
    s.blockUpperLimit = limitText(valueOf(iniFile, Keys[6]), "999");
    s.blockSpots = valueOf(iniFile, Keys[7]).value_or("");
    return s;
}

bool writeSettings(const SpotHeightSettings& s, const std::string& iniFile) {
    const std::array<std::string, 8> values = {checkText(s.levCheck),      s.lowerLimit,      s.upperLimit,
                                               s.spots,                    checkText(s.blockLevCheck),
                                               s.blockLowerLimit,          s.blockUpperLimit, s.blockSpots};
    std::vector<kvr::ini::ProfileChange> changes;
    for (size_t i = 0; i < Keys.size(); ++i) changes.push_back({Section, std::string(Keys[i]), values[i]});
    return kvr::ini::WritePrivateProfileStrings(changes, iniFile);
}

}  // namespace kvr::cad::spot
