#pragma once
// The spot-height options kept in "kvr.ini", section "DXF Options": for
// texts and again for block attributes, a check value (0 unchecked, 1
// checked, 2 greyed), a lower and an upper level limit and a feature code.
// Read with their defaults, written back in one replace of the file; the
// number rules the "Spot Heights" window uses for its limit boxes.
#include <array>
#include <string>

namespace kvr::cad::spot {

inline constexpr const char* Section = "DXF Options";

struct SpotHeightSettings {
    int levCheck = 0;
    std::string lowerLimit = "0", upperLimit = "999", spots = "PL";
    int blockLevCheck = 0;
    std::string blockLowerLimit = "0", blockUpperLimit = "999", blockSpots;
    bool operator==(const SpotHeightSettings&) const = default;
};

// The eight keys in the order they are read and written.
extern const std::array<const char*, 8> Keys;

// "kvr.ini" in the support folder.
std::string settingsFile();

// The eight keys read in order; a key whose value is empty or "Not Found"
// takes its default. A check value that is not a whole number from 0 to 2
// is 0; a limit that is not a number is "0" (lower) or "999" (upper); the
// codes are taken as they stand.
SpotHeightSettings readSettings(const std::string& iniFile);

// The eight keys written in order in one replace of the file (every other
// line kept; a missing file or section made). False, the file unchanged,
// when it cannot be written.
bool writeSettings(const SpotHeightSettings& s, const std::string& iniFile);

// A limit text is numeric when the whole of it, blanks around it allowed,
// is one number with the full stop for its decimal point and within the
// range of a double ("12.5", "-3", "1E3"; not "12.5m", "1,5", "-", "1e400").
bool isNumericLimit(const std::string& text);
// A limit box as the box passes it: empty, or numeric.
inline bool limitBoxPasses(const std::string& text) { return text.empty() || isNumericLimit(text); }
// The value of a limit text: its longest leading number; 0 for an empty
// text, one without a leading number, or one beyond the range of a double.
double limitValue(const std::string& text);

}  // namespace kvr::cad::spot
