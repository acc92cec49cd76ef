#pragma once
// What the Modify Feature and Point Annotation dialogs hold and check, apart
// from the windows: the annotation settings and their six-field text, the
// drawing data of each feature entry, the feature's picture, and the checks
// of the size, rotation and offset boxes with their messages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DrawingSurface.h"
#include "FeatureSymbols.h"

namespace features_editor {

// Which values a point's annotation shows, its text size and its offset.
struct AnnotationSettings {
    int16_t easting = 0;  // -1 yes, 0 no
    int16_t northing = 0;
    int16_t level = 0;
    double size = 0;
    double offsetX = 0;
    double offsetY = 0;
    bool operator==(const AnnotationSettings&) const = default;
};

// The six comma-separated fields: the three flags, size, offset X and Y,
// each number in its general text form.
std::string annotationTag(const AnnotationSettings& s);
// Reads a tag of six or more fields into `s` (the first six, flags as whole
// numbers); a tag of fewer fields, or one whose flags are not whole 16-bit
// numbers, leaves `s` as it was and gives false.
bool readAnnotationTag(const std::string& tag, AnnotationSettings& s);

// The drawing data of a feature entry: "first,last,colour".
struct FeatureIndexEntry {
    int32_t first = 0;
    int32_t last = -1;
    int32_t colour = 0;
};
FeatureIndexEntry parseFeatureIndexEntry(const std::string& text);

// Draws the entry on a picture scaled to the unit square (y up): first -2 a
// circle of radius 0.425, first -1 one of 0.125 about the centre; last below
// first nothing; otherwise the strokes first to last fitted to 0.85 of the
// square about its centre, in the entry's colour.
void drawFeaturePicture(kvr::ui::DrawingSurface& picture, const FeatureIndexEntry& entry,
                        const std::vector<FeatFile::SymbolStroke>& strokes);

// A refused box text: message, icon style and title.
struct BoxRefusal {
    std::string text;
    int style = 0;
    std::string title;
};
enum class FeatureBox { Size, Rotation, AnnotationSize, OffsetX, OffsetY };
// Why a box's text is refused when it loses the focus; nothing when it stands.
std::optional<BoxRefusal> checkFeatureBox(FeatureBox box, const std::string& text);

}  // namespace features_editor
