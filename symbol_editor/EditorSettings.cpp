/*
 * Reads and writes the symbol editor's settings as string keys in one ini section, and writes the
 * one link key into a presentation file. Reading goes through small typed readers. Each reader
 * turns a missing or unusable value into a default, so readEditorSettings can lay whatever is
 * stored over an EditorSettings that already holds the defaults and the current column formats.
 * Writing builds the text of every key first and passes all of them to one profile-writing call.
 * Booleans are stored as "True"/"False", except "grid zero" and "grid scale", which are stored as
 * -1/0.
 */
#include "EditorSettings.h"

#include <cmath>
#include <filesystem>

#include "LIB_API.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"

namespace symbol_editor {

namespace {

// Gives the text form of most boolean keys; readFlag reads them back through the library's boolean
// reader.
const char* flag(bool b) { return b ? "True" : "False"; }

// The number reader: empty when the key is missing, empty or "Not Found".
bool readNumber(const std::string& file, const char* key, double& out) {
    // "Not Found" is the default passed to the reader, so it also marks a missing key; 1024 caps
    // the length read.
    const std::string v = LIB_API::getIniString(SettingsSection, key, file, "Not Found", 1024);
    // The sentinel is compared in lower case, so a stored "NOT FOUND" also counts as missing.
    if (v.empty() || kvr::rt::LCase(v) == "not found") return false;
    try {
        // Val can throw on text it cannot parse; the catch below turns that into a failed read.
        const double d = kvr::rt::Val(v);
        // Infinities and NaN are refused, so a caller never stores a non-finite value and `out`
        // keeps its old content.
        if (!std::isfinite(d)) return false;
        out = d;
        return true;
    } catch (...) {
        return false;
    }
}

bool readFlag(const std::string& file, const char* key, bool def) {
    return LIB_API::getIniBoolean(SettingsSection, key, def, file);
}

// A colour from the number reader, rounded to a whole colour; the default
// for a missing value or one that is no colour.
uint32_t readColour(const std::string& file, const char* key, uint32_t def) {
    double d = 0;
    if (!readNumber(file, key, d)) return def;
    // nearbyint follows the current rounding mode, which is round-half-to-even by default, so 2.5
    // gives 2 and 255.6 gives 256.
    d = std::nearbyint(d);
    // Anything outside the 32-bit range, such as -1 or 4294967296, returns the default instead of
    // wrapping.
    if (d < 0 || d > 0xFFFFFFFF) return def;
    return static_cast<uint32_t>(d);
}

// The integer reader: the default only when the key is absent; an empty or
// non-numeric value reads as 0.
int32_t readInt(const std::string& file, const char* key, int32_t def) {
    const std::string v = LIB_API::getIniString(SettingsSection, key, file, "Not Found", 1024);
    // The match on the sentinel is exact and case-sensitive here, unlike readNumber.
    if (v == "Not Found") return def;
    try {
        // The value is truncated toward zero: "3.9" gives 3 and "-3.9" gives -3. A result beyond
        // int32 gives 0, not the default.
        const double d = std::trunc(kvr::rt::Val(v));
        if (d < -2147483648.0 || d > 2147483647.0) return 0;
        return static_cast<int32_t>(d);
    } catch (...) {
        return 0;
    }
}

// Text form of the double-valued keys; readNumber parses it back with Val.
std::string number(double v) { return kvr::rt::CStr(v); }

}  // namespace

// The settings live in kvr.ini in the program folder.
std::string settingsFile() { return kvr::ProgramFolder + "kvr.ini"; }

void readEditorSettings(EditorSettings& s, const std::string& file) {
    s.snap = readFlag(file, "snap", true);
    double d = 0;
    // readNumber leaves d alone on failure, so the conditional picks 0 instead of a stale d; the 0
    // is replaced by 0.05 at the end.
    s.snapRadius = readNumber(file, "snap radius", d) ? d : 0;
    s.snapToGrid = readFlag(file, "snap2grid", true);
    s.grid = readFlag(file, "grid", false);
    const int32_t type = readInt(file, "grid type", 1);
    // readInt returns an int32, so a value outside the int16 range, such as 70000, becomes 0,
    // which RedrawCanvas treats as no grid.
    s.gridType = static_cast<int16_t>(type >= -32768 && type <= 32767 ? type : 0);
    // Any non-zero number means true, including the stored -1; a missing key defaults to -1 and so
    // also reads as true.
    s.gridAtZero = readInt(file, "grid zero", -1) != 0;
    s.gridColour = readColour(file, "grid colour", 0);
    s.gridSpacingX = readNumber(file, "grid X", d) ? d : 0.1;
    s.gridSpacingY = readNumber(file, "grid Y", d) ? d : 0.1;
    s.gridShowSpacing = readFlag(file, "grid scale", false);
    s.drawColour = readColour(file, "draw colour", 0);
    s.screenColour = readColour(file, "screen colour", 0xFFFFFF);
    s.drawing = readFlag(file, "drawing", true);
    s.table = readFlag(file, "table", true);
    s.toolbar = readFlag(file, "toolbar", true);
    s.status = readFlag(file, "status", true);
    s.coords = readFlag(file, "coords", true);
    s.showCentre = readFlag(file, "ShowCentre", false);
    s.showInsertion = readFlag(file, "ShowIP", false);
    // The stored marker colours are applied when present.
    s.centrePointColour = readColour(file, "CPColour colour", 0x0000FF);
    s.insertionPointColour = readColour(file, "IPColour colour", 0x00FF00);
    const float ratio = readNumber(file, "division ratio", d) ? static_cast<float>(d) : 0.5f;
    // Out-of-range ratios are replaced, not clamped: 0.95 or 0 both become 0.5. The test runs on
    // the float, so a double just inside the bound can round out of it.
    s.divisionRatio = (ratio >= 0.00001f && ratio <= 0.9f) ? ratio : 0.5f;
    const std::string formats = LIB_API::getIniString(SettingsSection, "col formats", file, "Not Found", 1024);
    // Only a missing key skips the whole list; the sentinel is again compared without regard to
    // case.
    if (kvr::rt::LCase(formats) != "not found") {
        // Pieces by position: an empty piece keeps its column's place.
        size_t start = 0;
        // Example: "0.00,,0.0" sets column 0 to "0.00", leaves column 1 alone because its piece is
        // empty, sets column 2 to "0.0", then stops at the missing comma, so column 3 is
        // untouched.
        for (size_t col = 0; col < 4; ++col) {
            const size_t comma = formats.find(',', start);
            const std::string piece =
                kvr::rt::Trim(formats.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!piece.empty() && kvr::rt::LCase(piece) != "not found") s.columnFormats[col] = piece;
            // With fewer than four pieces, the later columns keep their current formats; any text
            // after a fourth comma is never read.
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // This runs last, so a missing, zero or negative radius all end up as 0.05.
    if (s.snapRadius <= 0) s.snapRadius = 0.05;
}

bool writeEditorSettings(const EditorSettings& s, const std::string& file) {
    std::string formats;
    // There are always four pieces joined by three commas, so positions survive. An unstorable
    // format becomes an empty piece, which reading leaves alone.
    for (size_t c = 0; c < 4; ++c) {
        if (c) formats += ',';
        // A format holding a comma cannot be stored in the list; it is left out.
        if (isStorableColumnFormat(s.columnFormats[c])) formats += s.columnFormats[c];
    }
    // The write order of the keys; each key gets its text here before anything touches the file.
    const std::pair<const char*, std::string> keys[] = {
        {"grid", flag(s.grid)},
        {"grid type", std::to_string(s.gridType)},
        {"grid zero", s.gridAtZero ? "-1" : "0"},
        {"grid colour", std::to_string(s.gridColour)},
        {"grid X", number(s.gridSpacingX)},
        {"grid Y", number(s.gridSpacingY)},
        {"grid scale", s.gridShowSpacing ? "-1" : "0"},
        {"draw colour", std::to_string(s.drawColour)},
        {"screen colour", std::to_string(s.screenColour)},
        {"drawing", flag(s.drawing)},
        {"table", flag(s.table)},
        {"toolbar", flag(s.toolbar)},
        {"status", flag(s.status)},
        {"coords", flag(s.coords)},
        {"division ratio", kvr::rt::CStrSingle(s.divisionRatio)},
        {"ShowCentre", flag(s.showCentre)},
        {"ShowIP", flag(s.showInsertion)},
        {"CPColour colour", std::to_string(s.centrePointColour)},
        {"IPColour colour", std::to_string(s.insertionPointColour)},
        {"snap", flag(s.snap)},
        {"snap radius", number(s.snapRadius)},
        {"snap2grid", flag(s.snapToGrid)},
        {"col formats", formats},
    };
    std::vector<kvr::ini::ProfileChange> changes;
    // Every key goes into SettingsSection as one ProfileChange.
    for (const auto& [key, value] : keys) changes.push_back({SettingsSection, std::string(key), value});
    // All changes are handed over in one call, and its result is returned unchanged.
    return kvr::ini::WritePrivateProfileStrings(changes, file);
}

bool isStorableColumnFormat(const std::string& format) { return format.find(',') == std::string::npos; }

bool writePresentationLink(const std::string& presentationFile, const std::string& symbolFile) {
    // The path must be longer than the four-character extension, so a bare ".PRS" is refused.
    if (presentationFile.size() <= 4) return false;
    if (kvr::rt::UCase(presentationFile.substr(presentationFile.size() - 4)) != ".PRS") return false;
    // A presentation file that is not there is not made by this key.
    std::error_code ec;
    // The error_code overload turns a filesystem error into false instead of an exception; the
    // path is resolved before the test.
    if (!std::filesystem::is_regular_file(kvr::rt::resolvePath(presentationFile), ec)) return false;
    // Writes key "Features Definitions" with value symbolFile into section [Features] of the
    // presentation file.
    return kvr::ini::WritePrivateProfileString(std::string_view("Features"), std::string_view("Features Definitions"),
                                               std::string_view(symbolFile), std::string_view(presentationFile));
}

}  // namespace symbol_editor
