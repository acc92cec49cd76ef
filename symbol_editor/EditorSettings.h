#pragma once
// The symbol editor's per-user settings, section "features editor" of
// "kvr.ini" in the program folder, and the one key the editor writes into a
// presentation file ("Features Definitions" of [Features]).
#include <array>
#include <cstdint>
#include <string>

namespace symbol_editor {

struct EditorSettings {
    bool snap = true;
    double snapRadius = 0.05;
    bool snapToGrid = true;
    bool grid = false;
    int16_t gridType = 1;
    bool gridAtZero = true;
    uint32_t gridColour = 0;
    double gridSpacingX = 0.1;
    double gridSpacingY = 0.1;
    bool gridShowSpacing = false;
    uint32_t drawColour = 0;
    uint32_t screenColour = 0xFFFFFF;
    bool drawing = true;
    bool table = true;
    bool toolbar = true;
    bool status = true;
    bool coords = true;
    bool showCentre = false;
    bool showInsertion = false;
    uint32_t centrePointColour = 0x0000FF;
    uint32_t insertionPointColour = 0x00FF00;
    float divisionRatio = 0.5f;
    // Number formats of the table's columns "Start X", "Start Y", "End X", "End Y".
    std::array<std::string, 4> columnFormats;
};

inline constexpr const char* SettingsSection = "features editor";

// ProgramFolder + "kvr.ini".
std::string settingsFile();

// Reads the section over `s` (which holds the current column formats and
// every default): keys in the order "snap", "snap radius", "snap2grid",
// "grid", "grid type", "grid zero", "grid colour", "grid X", "grid Y",
// "grid scale", "draw colour", "screen colour", "drawing", "table",
// "toolbar", "status", "coords", "ShowCentre", "ShowIP", then the stored
// marker colours (applied when present, red and green otherwise),
// "division ratio" (kept only within 0.00001 to 0.9, compared as singles)
// and "col formats" (four pieces by position; an empty piece or one reading
// "Not Found" leaves its column alone). Bad values take the defaults.
void readEditorSettings(EditorSettings& s, const std::string& file);

// Writes the 23 keys in the write order; nothing is reported.
// False when the file could not be written (it is then as it was).
bool writeEditorSettings(const EditorSettings& s, const std::string& file);

// A column format may be stored only without a comma (the stored list is
// comma-separated).
bool isStorableColumnFormat(const std::string& format);

// Writes "Features Definitions" = symbolFile into [Features] of a
// presentation file whose path is longer than four characters and ends in
// ".PRS" (any case); other paths are left alone. True when written.
bool writePresentationLink(const std::string& presentationFile, const std::string& symbolFile);

}  // namespace symbol_editor
