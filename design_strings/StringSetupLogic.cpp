/*
 * Turns string graphics settings into control values and back, checks the number boxes' entries,
 * and works out the window's caption and frame placing. show and store are inverses for the
 * line-kind bits and pass the number fields through the dialogs' format and Val. Edits keeps a
 * full copy of the collection: shown picks the object a name displays, store writes controls into
 * a name's object, and commit replaces the target with the copies.
 */
#include "StringSetupLogic.h"

#include <cmath>

#include "DialogState.h"
#include "JobSettings.h"
#include "ReadWithRetry.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"
#include "StringTable.h"

namespace StringSetup {

namespace {

// Used when the copies hold no "Default" object: a default-built object named as the default
// section, made once.
const KVRStringSettings& fallback() {
    static const KVRStringSettings none = [] {
        KVRStringSettings s;
        s.Name = KVRStringSettings::DefaultSection;
        return s;
    }();
    return none;
}

}  // namespace

bool accepts(Box box, const std::string& text) {
    const std::string t = kvr::rt::Trim(text);
    if (t.empty()) return true;
    if (t == "-") return box != Box::Interval && box != Box::TPSize;
    return kvr::rt::IsNumeric(t);
}

const char* refusalTitle(Box box) {
    switch (box) {
    case Box::ChStart: return "Invalid Entry for Start Chainage.";
    case Box::ChEnd: return "Invalid Entry for End Chainage.";
    case Box::Interval: return "Invalid Entry for Interval.";
    case Box::OffsetLeft: return "Invalid Entry for Offset Left.";
    case Box::OffsetRight: return "Invalid Entry for Offset Right.";
    case Box::TPSize: return "Invalid Entry for Tangent Point Size.";
    case Box::TriangleHeight: return "Invalid Entry for Edgemark Height.";
    case Box::TextOffset: return "Invalid Entry for Text Offset.";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string numberText(double v) { return kvr::rt::Format(v, kvr::NumberFormat); }

Controls show(const KVRStringSettings& s) {
    Controls c;
    // LinesToDraw is a bit set, bit i selecting row i: 5 selects rows 0 and 2. Bits above the
    // seventh are not shown.
    int bits = s.LinesToDraw;
    for (auto& row : c.lines) {
        row = bits % 2 != 0;
        bits /= 2;
    }
    c.chStart = numberText(s.ChainageStart);
    c.interval = numberText(s.ChainageInterval);
    c.chEnd = numberText(s.ChainageEnd);
    c.showText = s.drawText;
    c.font = s.TextFont;
    c.fontSize = numberText(s.TextSize);
    c.textOffset = numberText(s.TextOffset);
    c.section = s.DrawSection;
    c.edge = s.DrawEdgeMarks;
    c.offsetLeft = numberText(s.SectionOffsetLeft);
    c.offsetRight = numberText(s.SectionOffsetRight);
    c.triangleHeight = numberText(s.EdgemarkSize);
    c.tpSymbols = s.DrawTangents;
    c.tpSize = numberText(s.TangentSize);
    return c;
}

void store(const Controls& c, KVRStringSettings& s) {
    int lines = 0;
    // The rebuilt bit set is at most 127, so it fits int16_t.
    for (size_t i = 0; i < c.lines.size(); ++i)
        if (c.lines[i]) lines += 1 << i;
    s.LinesToDraw = int16_t(lines);
    auto number = [](const std::string& t) { return kvr::rt::Val(t); };
    s.ChainageStart = number(c.chStart);
    s.ChainageInterval = number(c.interval);
    s.ChainageEnd = number(c.chEnd);
    s.TextFont = c.font.empty() ? "Arial" : c.font;
    s.TextSize = number(c.fontSize);
    s.TextOffset = number(c.textOffset);
    s.SectionOffsetLeft = number(c.offsetLeft);
    s.SectionOffsetRight = number(c.offsetRight);
    s.EdgemarkSize = number(c.triangleHeight);
    s.TangentSize = number(c.tpSize);
    s.drawText = c.showText;
    s.DrawSection = c.section;
    s.DrawEdgeMarks = c.edge;
    s.DrawTangents = c.tpSymbols;
    s.isDefault = false;
}

std::string caption(const std::string& tag) {
    int slot = 0;
    // An empty or non-numeric tag keeps slot 0, and a number outside 0 to 4 gives "<NONE>". A
    // fraction is truncated, so "2.7" names slot 2.
    if (!kvr::rt::Trim(tag).empty() && kvr::rt::IsNumeric(tag)) {
        const double v = kvr::rt::Val(tag);
        slot = v >= 0 && v < DesignStrings::SlotCount ? int(v) : -1;
    }
    const std::string name = slot >= 0 ? DesignStrings::table().stringName[size_t(slot)] : "<NONE>";
    if (name.empty() || name == "<NONE>") return DesignCaption;
    return "String Graphics Settings - " + name;
}

Layout layoutFor(bool mode, const DesignSizes& d) {
    Layout l{d.markerLeft, d.formWidth, 0, 0, mode};
    // With the default sizes, mode on puts the marker frame at 6315 and widens the form to 11370.
    if (mode) {
        l.markerLeft = d.linesLeft + d.linesWidth + 60;
        l.formWidth = l.markerLeft + d.markerWidth + 120;
    }
    // OK and Cancel sit 105 twips apart about the centre: on an 11370 form, OK is at 4297.5 and
    // Cancel at 5737.5.
    l.okLeft = l.formWidth / 2 - (d.buttonWidth + 52.5);
    l.cancelLeft = l.formWidth / 2 + 52.5;
    return l;
}

std::optional<std::pair<double, double>> stringLimits(const std::string& name) {
    int slot = 0;
    bool ok = false;
    // The limits are the start chainages of rows 1 and n of the slot the reader reports.
    NEWSTRNG::readAlignmentWithRetry(kvr::JobFolder, name, 0, slot, ok);
    if (!ok || slot < 0 || slot >= DesignStrings::SlotCount) return std::nullopt;
    const auto& t = DesignStrings::table();
    const int32_t n = t.horizontalElementCount[size_t(slot)];
    if (n < 1) return std::nullopt;
    return std::pair{t.horizontal.chainStart(slot, 1), t.horizontal.chainStart(slot, n)};
}

const KVRStringSettings& Edits::shown(const std::string& name) const {
    if (const auto it = copies_.find(name); it != copies_.end() && !it->second.isDefault) return it->second;
    const auto d = copies_.find(KVRStringSettings::DefaultSection);
    return d != copies_.end() ? d->second : fallback();
}

void Edits::store(const std::string& name, const Controls& c, bool createForString) {
    const std::string key = name.empty() ? std::string(KVRStringSettings::DefaultSection) : name;
    auto it = copies_.find(key);
    if (it == copies_.end()) {
        if (!createForString && key != KVRStringSettings::DefaultSection) return;
        // A missing name is made from what it shows now: the "Default" object, or the built-in
        // fallback.
        KVRStringSettings made = shown(key);
        made.Name = key;
        it = copies_.emplace(key, std::move(made)).first;
    } else if (it->second.isDefault && key != KVRStringSettings::DefaultSection) {
        // A string that followed the defaults takes the values it showed
        // (those without a control included) as its own.
        KVRStringSettings own = shown(key);
        own.Name = key;
        // The string keeps its own decimal places, which have no control here.
        own.decimalPlaces = it->second.decimalPlaces;
        it->second = std::move(own);
    }
    // store clears isDefault, so after any store the object counts as set, the "Default" one
    // included.
    StringSetup::store(c, it->second);
}

}  // namespace StringSetup
