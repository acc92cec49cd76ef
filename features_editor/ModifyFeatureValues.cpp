/*
 * Window-free logic behind the Modify Feature and annotation dialogs. An annotation tag is written
 * from the settings and read back into them. Feature index text is parsed into drawing data, which
 * feeds the picture. Box texts are checked and give the refusal to show.
 */
#include "ModifyFeatureValues.h"

#include "Interaction.h"
#include "LIB_STRG.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"
#include "Three_D.h"

namespace features_editor {

namespace {
// The leading number of a text; nothing when it is beyond the number range.
std::optional<double> valueOf(const std::string& text) {
    try {
        // Val throws for a number beyond range; that is turned into an empty result, so callers
        // can fall back.
        return kvr::rt::Val(text);
    } catch (const kvr::rt::Error&) {
        return std::nullopt;
    }
}
}  // namespace

std::string annotationTag(const AnnotationSettings& s) {
    using kvr::rt::CStr;
    // Flags go out as integers and the rest in general form; easting -1, northing 0, level -1,
    // size 2.5 and offsets 0 give "-1,0,-1,2.5,0,0".
    return std::to_string(s.easting) + "," + std::to_string(s.northing) + "," + std::to_string(s.level) + "," +
           CStr(s.size) + "," + CStr(s.offsetX) + "," + CStr(s.offsetY);
}

bool readAnnotationTag(const std::string& tag, AnnotationSettings& s) {
    if (tag.empty()) return false;
    std::vector<std::string> f;
    int16_t count = 0;
    // Fields come back 1-based, f[1] to f[count], so the six values are read from f[1] to f[6].
    LIB_STRG::splitFields(tag, ",", true, false, f, count);
    if (count < 6) return false;
    try {
        // Reading into a copy means a throw on any field leaves the caller's settings untouched.
        AnnotationSettings read;
        read.easting = kvr::rt::CInt(kvr::rt::Val(f[1]));
        read.northing = kvr::rt::CInt(kvr::rt::Val(f[2]));
        read.level = kvr::rt::CInt(kvr::rt::Val(f[3]));
        read.size = kvr::rt::Val(f[4]);
        read.offsetX = kvr::rt::Val(f[5]);
        read.offsetY = kvr::rt::Val(f[6]);
        s = read;
        return true;
    } catch (const kvr::rt::Error&) {
        return false;
    }
}

FeatureIndexEntry parseFeatureIndexEntry(const std::string& text) {
    std::vector<std::string> f;
    int16_t count = 0;
    LIB_STRG::splitFields(text, ",", true, false, f, count);
    FeatureIndexEntry e;
    // A missing field, an unreadable one or one outside [lo, hi] takes the fallback; "3,7" gives
    // first 3, last 7 and colour 0.
    auto field = [&](int i, double lo, double hi, int32_t fallback) {
        if (i > count) return fallback;
        const std::optional<double> v = valueOf(f[size_t(i)]);
        return v && *v >= lo && *v <= hi ? kvr::rt::CLng(*v) : fallback;
    };
    e.first = field(1, -32768, 32767, 0);
    // The fallback of -1 for last sits below the default first of 0, so an empty entry draws
    // nothing.
    e.last = field(2, -32768, 32767, -1);
    e.colour = field(3, -2147483648.0, 2147483647.0, 0);
    return e;
}

void drawFeaturePicture(kvr::ui::DrawingSurface& picture, const FeatureIndexEntry& entry,
                        const std::vector<FeatFile::SymbolStroke>& strokes) {
    const auto colour = static_cast<uint32_t>(entry.colour);
    // The markers -2 and -1 are tested before the stroke range, so they draw circles whatever last
    // holds.
    if (entry.first == -2) {
        picture.Circle(0.5, 0.5, 0.425, colour);
    } else if (entry.first == -1) {
        picture.Circle(0.5, 0.5, 0.125, colour);
    } else if (entry.last >= entry.first) {
        Three_D::drawFeatureShape(&picture, strokes, entry.first, entry.last, 0.5, 0.5, -1, -1, 0.85f, 0.85f, 0,
                                  colour, 0, 0, 0);
    }
}

std::optional<BoxRefusal> checkFeatureBox(FeatureBox box, const std::string& text) {
    using kvr::ui::vbExclamation;
    using kvr::ui::vbQuestion;
    // Empty text counts as a number here, so a cleared box stands for size, rotation and offsets.
    const bool badNumber = !text.empty() && !kvr::rt::IsNumeric(text);
    switch (box) {
    case FeatureBox::Size:
        if (badNumber) return BoxRefusal{"The feature size must be numeric", vbExclamation, "Modify Feature"};
        break;
    case FeatureBox::Rotation:
        if (badNumber) return BoxRefusal{"The features' rotation must be numeric", vbExclamation, "Modify Feature"};
        break;
    case FeatureBox::AnnotationSize:
        // A negative size such as "-1" is refused, and so is one valueOf cannot read; 0 stands.
        if (const std::optional<double> v = valueOf(text); badNumber || !v || *v < 0)
            return BoxRefusal{"Size Must be a positive number", vbQuestion, "Point Annotation"};
        break;
    case FeatureBox::OffsetX:
    case FeatureBox::OffsetY:
        if (badNumber) return BoxRefusal{"Offset Must be a number", vbQuestion, "Point Annotation"};
        break;
    }
    return std::nullopt;
}

}  // namespace features_editor
