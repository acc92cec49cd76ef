#pragma once
// What the String Graphics Settings window does, apart from its controls:
// the entries its number boxes accept, the settings its controls show and
// store, its caption and the placing of its frames and buttons, and the
// copies of the settings it edits until OK commits them.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "KVRStringSettings.h"

namespace StringSetup {

inline constexpr const char* DesignCaption = "Alignment String Settings";
inline constexpr const char* RefusalText = "Input must be a valid numeric entry.";

// The validated number boxes.
enum class Box { ChStart, ChEnd, Interval, OffsetLeft, OffsetRight, TPSize, TriangleHeight, TextOffset };
// True when the box accepts the text: empty or a whole number; the boxes
// that may hold a negative value also accept a lone "-" (spaces trimmed).
bool accepts(Box box, const std::string& text);
// The title of the message that refuses an entry of the box.
const char* refusalTitle(Box box);

// What the controls show.
struct Controls {
    std::array<bool, 7> lines{};  // rows of the line-kind list selected
    std::string chStart, interval, chEnd;
    bool showText = false;
    std::string font;  // the chosen font; empty when none is chosen
    std::string fontSize, textOffset;
    bool section = false, edge = false;
    std::string offsetLeft, offsetRight, triangleHeight;
    bool tpSymbols = false;
    std::string tpSize;
};
// The settings as the controls show them (numbers in the dialogs' format).
Controls show(const KVRStringSettings& s);
// The controls' values into the settings, which become the string's own
// (isDefault cleared); a box that does not start with a number gives 0,
// no chosen font gives "Arial".
void store(const Controls& c, KVRStringSettings& s);
// The number text of the dialogs' format.
std::string numberText(double v);

// The caption for the window's tag: "String Graphics Settings - " and the
// name of the tag's slot (slot 0 for an empty or non-numeric tag), else the
// design caption.
std::string caption(const std::string& tag);

// Where SetMode puts the frames and buttons (twips).
struct Layout {
    double markerLeft, formWidth, okLeft, cancelLeft;
    bool linesShown;
};
struct DesignSizes {
    double linesLeft = 3120, linesWidth = 3135, markerLeft = 3030, markerWidth = 4935, formWidth = 8085,
           buttonWidth = 1335;
};
Layout layoutFor(bool mode, const DesignSizes& design = {});

// The start and end chainages of the named string's alignment (its first
// and last horizontal element), read from the job's string folder; none
// when the read fails (the reader tells the user why) or it has no element.
std::optional<std::pair<double, double>> stringLimits(const std::string& name);

// The settings the window edits: copies of the collection's objects, put
// back only by commit.
class Edits {
public:
    explicit Edits(const StringSettingsCollection& source) : copies_(source) {}
    // The settings shown for a name: its own object when it has one that
    // does not follow the defaults, else the "Default" object.
    const KVRStringSettings& shown(const std::string& name) const;
    // Stores the controls under the name (the defaults when the name is
    // empty). A string without an object of its own gets one, made from
    // the settings shown for it; `createForString` false leaves such a name
    // unstored (a row that names no string).
    void store(const std::string& name, const Controls& c, bool createForString = true);
    // Writes the copies into the collection.
    void commit(StringSettingsCollection& target) const { target = copies_; }
    const StringSettingsCollection& copies() const { return copies_; }

private:
    StringSettingsCollection copies_;
};

}  // namespace StringSetup
