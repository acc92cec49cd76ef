#pragma once
// The graphics settings of one design string, or the defaults that every
// string without settings of its own follows: the kinds of line drawn, the
// chainage markers and their text, cross-section lines and edge marks,
// tangent-point and origin symbols. They are kept in an INI file the caller
// names: one section per string, named after it, and the section "Default".
// The program-wide collection holds the objects the settings dialog edits.
#include <cstdint>
#include <map>
#include <string>

class KVRStringSettings {
public:
    std::string Name;
    int16_t LinesToDraw = 0;  // bit i set: line kind i (0 to 6) drawn
    double ChainageStart = 0;
    double ChainageEnd = 0;
    double ChainageInterval = 0;
    bool drawText = false;
    bool KMMText = false;
    bool DrawName = false;
    std::string TextFont;
    double TextSize = 0;
    double TextOffset = 0;
    bool DrawSection = false;
    bool DrawEdgeMarks = false;
    double SectionOffsetLeft = 0;
    double SectionOffsetRight = 0;
    double EdgemarkSize = 0;
    bool DrawTangents = false;
    double TangentSize = 0;
    bool DrawOrigins = false;
    bool isDefault = false;      // the values came from the "Default" section
    int16_t decimalPlaces = 0;   // carried, neither read nor written here

    static constexpr const char* DefaultSection = "Default";

    // Fills every field but Name and decimalPlaces from the section Name
    // when it holds a "lines" value, else from "Default"; isDefault tells
    // which. A "lines" value beyond the 16-bit range raises overflow (6).
    void getSettings(const std::string& inifile);
    // Writes the eighteen keys into the section Name; a named string that
    // follows the defaults has its own section removed instead. False when
    // the file could not be written (the settings are then not stored).
    [[nodiscard]] bool saveSettings(const std::string& inifile) const;

    friend bool operator==(const KVRStringSettings&, const KVRStringSettings&) = default;
};

// The settings the dialog edits, by string name ("Default" for the defaults);
// emptied by the program state reset.
using StringSettingsCollection = std::map<std::string, KVRStringSettings>;
StringSettingsCollection& stringSettingsCollection();
