#pragma once
// What the features editor's dialogs show and check, apart from the windows:
// the number texts of the attribute boxes, the checks of typed sizes,
// offsets and layer names with their messages, and the coding
// of an additional annotation text's place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace features_editor {

// A value as an attribute box shows it: "0.000" with a full stop whatever
// the locale, and an empty text for 0.
std::string numberText(float value);
// A box's text read back: 0 when empty, else the number the text begins
// with (full stop as decimal separator; 0 when it begins with none).
float numberFromText(const std::string& text);
// The decimal places box read back: its leading number rounded to a whole
// number, halves to even (0 when out of range).
int16_t decimalPlacesFromText(const std::string& text);
// The decimal places a negative setting stands for: the "0" characters
// directly after the first "." of the number format; 0 without a ".".
int16_t derivedDecimalPlaces(const std::string& numberFormat);

// The boxes that check their number when they lose the focus.
enum class NumberBox { Size, OffsetX, OffsetY, TextSize };
// The message that refuses the box's text, or nothing when it stands:
// empty texts and 0 stand, sizes must not be negative, offsets may be.
std::optional<std::string> numberBoxMessage(NumberBox box, const std::string& text);

// Where an additional annotation text goes: before or after, and with which
// value (0 easting, 1 northing, 2 level, 3 alone).
struct TextPlacement {
    bool after = false;
    int withValue = 2;
    bool operator==(const TextPlacement&) const = default;
};
// The options a stored position shows; positions outside 1 to 7 show the
// dialog's own choice (before, with the level).
TextPlacement placementOf(int16_t textPosition);
// The stored position of a choice: 7 alone, else 2k + 1 before and 2k + 2 after.
int16_t textPositionOf(const TextPlacement& placement);

// The stored orientation of the three exclusive "parallel" boxes: -1
// parallel, 1 reverse parallel, 2 at 90 degrees, 0 none; the first ticked wins.
int16_t parallelOf(bool parallel, bool reverse, bool square);

// A free slot for a new annotation text: the first empty entry, else the
// list grows by eleven entries and the first new one is taken.
int freeAnnotationSlot(std::vector<std::string>& texts);

// The longest additional annotation text a box takes: a features-file value
// is read through 1023 characters, so a longer text would cut off the fields
// after it when the file is read again.
inline constexpr int MaxAnnotationTextLength = 255;

// True for "No Change" in any letter case.
bool isNoChange(const std::string& text);

// The questions and refusals of a layer name typed into a layer list.
std::string missingLayerQuestion(const std::string& name);
std::string invalidLayerMessage(const std::string& name);

}  // namespace features_editor
