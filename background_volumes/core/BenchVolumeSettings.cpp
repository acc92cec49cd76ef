/*
 * Reads the benching settings from section "bench settings" of Quorvel.ini in the program folder,
 * overwriting MinimumSlope, Direction and Distance and adding to the surface table. Each key is
 * read as text with "Not Found" as the default, so an absent key and an empty value both count as
 * missing and keep the default. Numbers are parsed by their leading number, and a parse that fails
 * or is not finite also keeps the default. The surface list is split on commas, and each usable
 * number is rounded and marked in the 256-entry table that BenchSurface reads.
 */
#include "BenchVolumeSettings.h"

#include <cmath>
#include <string>
#include <vector>

#include "LIB_API.h"
#include "LIB_STRG.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"

namespace {

constexpr const char* Section = "bench settings";
constexpr const char* NotFound = "Not Found";

// The value read back when the file, section or key is absent, so it stands for "missing"
// alongside the empty text.
bool missing(const std::string& value) { return value.empty() || value == NotFound; }

// The text's leading number; a number beyond the double range reads as
// missing, so the default stands.
bool leadingNumber(const std::string& text, double& out) {
    try {
        out = kvr::rt::Val(text);
        // Val throws on text with no usable number; an infinite result is refused the same way.
        return std::isfinite(out);
    } catch (const kvr::rt::Error&) {
        return false;
    }
}

}  // namespace

void BenchVolumeSettings::initialise() {
    const std::string file = kvr::ProgramFolder + "Quorvel.ini";
    auto read = [&](const char* key) { return LIB_API::getIniString(Section, key, file, NotFound, 1024); };

    const std::string slope = read("slope");
    double v = 0;
    MinimumSlope = !missing(slope) && leadingNumber(slope, v) ? v : 2;

    const std::string direction = read("direction");
    // Unlike the other keys this one skips the missing check: any text whose leading number is
    // finite and nonzero gives 1, and everything else, a failed parse included, gives 0.
    Direction = leadingNumber(direction, v) && v != 0 ? 1 : 0;

    const std::string distance = read("distance");
    Distance = !missing(distance) && leadingNumber(distance, v) ? v : 1;

    const std::string surfaces = read("surfaces");
    if (missing(surfaces)) return;
    std::vector<std::string> fields;
    int16_t count = 0;
    LIB_STRG::splitFields(surfaces, ",", false, false, fields, count);
    // Fields are read from index 1 up to count, and never past the end of the vector.
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(fields.size()); ++i) {
        if (!kvr::rt::IsNumeric(fields[i]) || !leadingNumber(fields[i], v)) continue;
        // The range test comes before rounding, so 255.3 is skipped while 254.6 rounds to 255 and
        // is kept.
        if (v > 255) continue;
        // Halves go to the even neighbour; a value below 0 is skipped like
        // one above 255.
        const double rounded = std::nearbyint(v);
        // -0.4 rounds to -0, which is not below 0, so it marks surface 0.
        if (rounded < 0) continue;
        benchSurfaces_[static_cast<size_t>(rounded)] = true;
    }
}

bool BenchVolumeSettings::BenchSurface(int32_t surfaceIDX) const {
    // The range test keeps the array index in bounds for any int32 input.
    return surfaceIDX >= 0 && surfaceIDX <= 255 && benchSurfaces_[static_cast<size_t>(surfaceIDX)];
}
