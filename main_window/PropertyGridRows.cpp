#include "PropertyGridRows.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "KVRModel.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"

namespace PropertyGridRows {

namespace {

std::string yesNo(bool on) { return on ? "Yes" : "No"; }

// The finest grid interval for the model: a thousand lines across its widest side.
double finestGridInterval(const KVRModel& model) {
    const D3DVECTOR lo = model.MinimumCoord(), hi = model.MaximumCoord();
    const double span = std::max(double(hi.x) - lo.x, double(hi.y) - lo.y);
    return span > 0 && span < 1e12 ? span / 1000 : 0;
}

// A whole-number colour 0 to 0xFFFFFF, or nothing.
std::optional<int32_t> colourOf(const std::string& text) {
    if (!kvr::rt::IsNumeric(text)) return std::nullopt;
    const double v = kvr::rt::Val(text);
    if (!(v >= 0 && v <= 0xFFFFFF)) return std::nullopt;
    return kvr::rt::CLng(v);
}

}  // namespace

const std::vector<std::string>& rowLabels() {
    static const std::vector<std::string> labels{
        "Colour", "Layer colours", "Opacity", "Single Colour",                                   // rows 1 to 4
        "Grid", "Grid Colour", "Grid Interval", "Grid Visible",                                  // rows 5 to 8
        "View", "2D Line Features", "2D Point Features", "3D Line Features", "3D Point Features",  // rows 9 to 13
        "Model", "Points", "Surfaces", "Triangles"};                                             // rows 14 to 17
    return labels;
}

std::vector<Row> rowsFor(KVRModel& model) {
    using K = CellKind;
    const std::vector<std::string>& L = rowLabels();
    return {
        {1, K::Header, L[0], ""},
        {2, K::YesNo, L[1], yesNo(model.useSingleColour() == 0)},
        {3, K::Text, L[2], kvr::rt::Format(double(model.ModelAlpha()) * 10, "0")},
        {4, K::Colour, L[3], std::to_string(swatchColour(model.SingleColourValue()))},
        {5, K::Header, L[4], ""},
        {6, K::Colour, L[5], std::to_string(swatchColour(model.gridColour()))},
        {7, K::Text, L[6], kvr::rt::Format(double(model.GridSpacing()), "0")},
        {8, K::YesNo, L[7], yesNo(model.ShowGrid())},
        {9, K::Header, L[8], ""},
        {10, K::YesNo, L[9], yesNo(model.ShowLines2D)},
        {11, K::YesNo, L[10], yesNo(model.ShowPointFeatures2D)},
        {12, K::YesNo, L[11], yesNo(model.ShowLines3D)},
        {13, K::YesNo, L[12], yesNo(model.ShowPointFeatures3D)},
        {14, K::YesNo, L[13], yesNo(model.Visible())},
        {15, K::YesNo, L[14], yesNo(model.ShowPoints)},
        {16, K::YesNo, L[15], yesNo(model.ShowRender)},
        {17, K::YesNo, L[16], yesNo(model.ShowTriangles)},
    };
}

std::vector<int> groupRows(int headerRow, int lastRow) {
    int first = 0, last = 0;
    if (headerRow == hdrA) first = hdrA + 1, last = hdrB - 1;
    else if (headerRow == hdrB) first = hdrB + 1, last = hdrC - 1;
    else if (headerRow == hdrC) first = hdrC + 1, last = lastRow;
    std::vector<int> rows;
    for (int r = first; first > 0 && r <= last; ++r) rows.push_back(r);
    return rows;
}

EditResult applyEdit(KVRModel& model, int row, const std::string& text) {
    const bool yes = text == "Yes";
    EditResult r;
    r.outcome = Outcome::Applied;
    // What the cell shows again when its text is refused.
    auto refuse = [&] {
        r.outcome = Outcome::Refused;
        r.shown = rowsFor(model)[size_t(row - 1)].value;
        return r;
    };
    switch (row) {
    case 2: model.setUseSingleColour(yes ? 0 : -1); break;
    case 3: {
        if (!kvr::rt::IsNumeric(text)) return refuse();
        const double typed = kvr::rt::Val(text);
        if (!(std::fabs(typed) < 1e9)) return refuse();
        const int32_t v = std::clamp<int32_t>(kvr::rt::CLng(typed), 0, 10);
        model.setModelAlpha(float(v) / 10.0f);
        if (kvr::rt::Format(double(v), "0") != kvr::rt::Trim(text)) {
            r.outcome = Outcome::AppliedShown;
            r.shown = kvr::rt::Format(double(v), "0");
        }
        break;
    }
    case 4:
    case 6: {
        const auto c = colourOf(text);
        if (!c) return refuse();
        if (row == 4) model.setSingleColourValue(*c);
        else model.setGridColour(*c);
        break;
    }
    case 7: {
        if (!kvr::rt::IsNumeric(text)) return refuse();
        const double v = kvr::rt::Val(text);
        if (!(v > 0) || v < finestGridInterval(model) || v > 1e9) return refuse();
        model.setGridSpacing(float(v));
        break;
    }
    case 8: model.setShowGrid(yes); break;
    case 10: model.ShowLines2D = yes; break;
    case 11: model.ShowPointFeatures2D = yes; break;
    case 12: model.ShowLines3D = yes; break;
    case 13: model.ShowPointFeatures3D = yes; break;
    case 14:
        r.outcome = Outcome::ModelVisibility;
        r.visible = yes;
        break;
    case 15: model.ShowPoints = yes; break;
    case 16: model.ShowRender = yes; break;
    case 17: model.ShowTriangles = yes; break;
    default: r.outcome = Outcome::NoRow; break;
    }
    return r;
}

}  // namespace PropertyGridRows
