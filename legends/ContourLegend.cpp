// The contour legend: one row per contour (or isopachyte) interval of the
// support folder's "Contours.ini" (or "isopach.ini") with its colours, line
// style, thickness, smoothing, display, annotation and layer, in the columns
// the caller names. A file without intervals first gets one default interval.
#include <cmath>
#include <optional>

#include "KVRLegend.h"
#include "LIB_API.h"
#include "LegendText.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

using kvr::legends::rows16;
using kvr::legends::splitKeepingAll;

namespace {

constexpr const char* IntervalsSection = "Contour Intervals";
constexpr const char* NotFound = "Not Found";

// The default interval, key by key in the order it is written.
const std::vector<std::pair<const char*, const char*>>& defaultInterval() {
    static const std::vector<std::pair<const char*, const char*>> keys = {
        {"line style", ".5"}, {"colour", "0"},        {"smooth", "0"},         {"Display", "-1"},
        {"Annotate", "0"},    {"thickness", ".1"},    {"Anno colour", "0"},    {"Anno interval", "50"},
        {"Layer", "Contours"}};
    return keys;
}

// Writes the default interval in one write of the file; false when the file
// could not take it.
bool writeDefaultInterval(const std::string& file) {
    std::vector<kvr::ini::ProfileChange> changes;
    changes.push_back({IntervalsSection, std::string(".5"), std::string()});
    for (const auto& [key, value] : defaultInterval()) changes.push_back({".5", std::string(key), std::string(value)});
    return kvr::ini::WritePrivateProfileStrings(changes, file);
}

// The leading number of a text, 0 when it has none or it lies beyond the
// double range.
double leadingNumber(const std::string& text) {
    try {
        return kvr::rt::Val(text);
    } catch (const kvr::rt::Error&) {
        return 0;
    }
}

// Whole numbers round half to even; a value that does not fit reads as 0.
int16_t readInt16(const std::string& text) {
    const double v = std::nearbyint(leadingNumber(text));
    return v >= INT16_MIN && v <= INT16_MAX ? static_cast<int16_t>(v) : 0;
}

int32_t readInt32(const std::string& text) {
    const double v = std::nearbyint(leadingNumber(text));
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
}

struct Interval {
    std::string name;
    int16_t lineStyle = 0;
    int32_t colour = 0;
    int16_t smooth = 0;
    int16_t display = 0;
    int16_t annotate = 0;
    float thickness = 0.1f;
    int32_t annoColour = 0;
    std::string layer;
};

// One interval's settings; with fromDefaults the default interval answers in
// place of a file that could not take it.
Interval readInterval(const std::string& name, const std::string& file, bool fromDefaults) {
    const auto get = [&](const char* key) -> std::string {
        if (fromDefaults) {
            for (const auto& [k, v] : defaultInterval())
                if (kvr::rt::equalsNoCase(k, key)) return v;
            return NotFound;
        }
        return LIB_API::getIniString(name, key, file, NotFound, 1024);
    };
    Interval iv;
    iv.name = name;
    iv.lineStyle = readInt16(get("line style"));
    iv.colour = readInt32(get("colour"));
    iv.smooth = readInt16(get("Smooth"));
    iv.display = readInt16(get("Display"));
    iv.annotate = readInt16(get("Annotate"));
    const float thickness = static_cast<float>(leadingNumber(get("thickness")));
    iv.thickness = thickness > 0 && std::isfinite(thickness) ? thickness : 0.1f;
    const std::string anno = get("Anno colour");
    iv.annoColour = anno == NotFound || anno.empty() ? iv.colour : readInt32(anno);
    const std::string layer = get("Layer");
    iv.layer = layer == NotFound || layer.empty() ? "Contours" : layer;
    return iv;
}

const char* smoothText(int v) {
    switch (v) {
        case 0: return "None";
        case 1: return "Simple Curves";
        case 2: return "3 pt Curves";
        case 3: return "Spline";
        default: return "";
    }
}

const char* displayText(int v) {
    switch (std::abs(v)) {
        case 0: return "No";
        case 1: return "Yes";
        default: return "";
    }
}

const char* annotateText(int v) {
    switch (v) {
        case 0: return "No";
        case 1: return "By Area";
        case 2: return "By Interval";
        default: return "";
    }
}

}  // namespace

void KVRLegend::CreateContourLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                    double LegWidth, double legHeight, const std::string& displayNames,
                                    bool isopachs) {
    contourHeader_ = displayNames;
    const std::vector<std::string> names = splitKeepingAll(displayNames, ',');
    const size_t c = names.size();
    const std::string file = kvr::ProgramFolder + (isopachs ? "isopach.ini" : "Contours.ini");
    std::vector<std::string> keys;
    int32_t m = 0;
    LIB_API::getIniKeys(IntervalsSection, file, keys, m);
    bool fromDefaults = false;
    if (m == 0) {
        // A file that cannot take the default interval still shows it.
        fromDefaults = !writeDefaultInterval(file);
        keys.assign(1, ".5");
        m = 1;
    }
    std::vector<Interval> intervals;
    intervals.reserve(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) intervals.push_back(readInterval(keys[static_cast<size_t>(i)], file, fromDefaults));

    initMe();
    KVRTable& t = *legendTable_;
    t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(int64_t(m) + 1), false, 0, false, 0);
    for (size_t k = 0; k < c; ++k) {
        t.AddColumn(LegWidth / double(c));
        t.AddTextToCell(names[k], 0, 1, static_cast<int16_t>(k + 1), 0);
    }
    for (int32_t i = 0; i < m; ++i) {
        const Interval& iv = intervals[static_cast<size_t>(i)];
        const int16_t row = static_cast<int16_t>(i + 2);
        for (size_t k = 0; k < c; ++k) {
            const std::string name = kvr::rt::Trim(names[k]);
            const int16_t col = static_cast<int16_t>(k + 1);
            if (name == "Isopachytes (ft)" || name == "Isopachytes (m)" || name == "Contours (ft)" ||
                name == "Contours (m)")
                t.AddTextToCell(iv.name, 0, row, col, 0);
            else if (name == "Colour 1")
                t.SetCellBackColour(row, col, iv.colour, 0);
            else if (name == "Style")
                t.AddLineStyle(row, col, "", iv.thickness, iv.colour, iv.lineStyle, 0);
            else if (name == "Thickness")
                t.AddTextToCell(kvr::rt::CStrSingle(iv.thickness), 0, row, col, 0);
            else if (name == "Smooth")
                t.AddTextToCell(smoothText(iv.smooth), 0, row, col, 0);
            else if (name == "Display")
                t.AddTextToCell(displayText(iv.display), 0, row, col, 0);
            else if (name == "Colour 2")
                t.SetCellBackColour(row, col, iv.annoColour, 0);
            else if (name == "Interval")
                t.AddTextToCell(annotateText(iv.annotate), 0, row, col, 0);
            else if (name == "Layer")
                t.AddTextToCell(iv.layer, 0, row, col, 0);
        }
    }
    t.DrawMe(piccntrl);
    finish(8);
}
