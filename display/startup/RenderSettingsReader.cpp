#include "RenderSettingsReader.h"

#include <cmath>
#include <vector>

#include "FILEOPS.h"
#include "LIB_API.h"
#include "LIB_STRG.h"
#include "RenderSettings.h"
#include "RtNumber.h"

namespace DirectXMod {

namespace {

constexpr const char* NotFound = "Not Found";

std::string iniValue(const std::string& section, const std::string& key, const std::string& file) {
    return LIB_API::getIniString(section, key, file, NotFound, 1024);
}

bool missing(const std::string& value) { return value.empty() || value == NotFound; }

// The leading number of a text, rounded to a whole number, halves to even.
int32_t wholeNumber(const std::string& text) {
    const double v = std::nearbyint(kvr::rt::Val(text));
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

}  // namespace

void applySurfaceDefault(int s, const std::string& value) {
    auto& d = kvr::SurfaceDefaults;
    const auto i = static_cast<size_t>(s);
    std::vector<std::string> f;
    int16_t n = 0;
    LIB_STRG::splitFields(value, ",", true, false, f, n);
    d.cutColour[i] = n >= 1 ? wholeNumber(f[1]) : kvr::standardColour(6);
    d.fillColour[i] = n >= 2 ? wholeNumber(f[2]) : kvr::standardColour(6);
    d.useFlag[i] = n >= 3 ? static_cast<int16_t>(wholeNumber(f[3])) : int16_t(-1);
    d.dip[i] = n >= 5 ? kvr::rt::Val(f[5]) : 0.0;
    d.name[i] = n >= 6 ? f[6] : std::string();
}

void readSurfaceDefaults(const std::string& kvrIni) {
    auto& d = kvr::SurfaceDefaults;
    for (size_t s = 1; s <= 255; ++s) {
        d.cutColour[s] = kvr::standardColour(9);
        d.fillColour[s] = kvr::standardColour(12);
        d.useFlag[s] = -1;
        d.dip[s] = 0;
        d.name[s].clear();
    }
    for (int s = 1; s <= 255; ++s) {
        const std::string value = iniValue("DTM_VOLUMES", std::to_string(s), kvrIni);
        if (!missing(value) && !LIB_STRG::cutAtNullAndTrim(value).empty()) applySurfaceDefault(s, value);
    }
}

int32_t readScreenColour(const std::string& renderIni) {
    const std::string value = iniValue("Displays", "screen colour", renderIni);
    return missing(value) ? 0xFFFFFF : wholeNumber(value);
}

void readRecentFiles(const std::string& renderIni, const std::string& supportPath) {
    const std::string last = iniValue("Files", "last path", renderIni);
    kvr::LastPath = !missing(last) && FILEOPS::dirExists(last) ? last : supportPath;
    for (size_t k = 1; k <= 4; ++k) {
        const std::string value = iniValue("Files", "File" + std::to_string(k), renderIni);
        kvr::LastFiles[k] = missing(value) ? std::string() : value;
    }
}

}  // namespace DirectXMod
