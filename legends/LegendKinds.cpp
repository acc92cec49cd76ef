// The legends made from data the caller holds: isopach colours, surfaces,
// surface volumes and centroids, the job's area and volume tables and the
// list of features found.
#include <cstdlib>

#include "DialogState.h"
#include "FeatureDefs.h"
#include "JobSettings.h"
#include "KVRLegend.h"
#include "LegendText.h"
#include "PrivateProfile.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtText.h"

using kvr::legends::rows16;
using kvr::legends::splitKeepingAll;

namespace {

// Range bounds and depths show three decimals, so 1.5 becomes 1.500. Volumes and centroids use the
// job's NumberFormat instead.
std::string threeDecimals(double v) { return kvr::rt::Format(v, "0.000"); }
std::string numberFormat(double v) { return kvr::rt::Format(v, kvr::NumberFormat); }

// The code of a point-feature definition as stored: all 32 characters with
// their padding (a code never set has none).
std::string storedCode(const FeatFile::Fixed32& code) {
    const std::string raw = code.raw();
    // find gives npos when there is no NUL, and substr(0, npos) then keeps the whole raw text. A
    // NUL in the first place gives an empty code.
    return raw.substr(0, raw.find('\0'));
}

template <class T>
const T& at(const std::vector<T>& v, int64_t i) {
    // The index is int64_t, so a negative index is caught as well as one past the end. Each vector
    // a legend reads through this helper must reach the highest index used, or SubscriptOutOfRange
    // is raised instead of reading outside it.
    if (i < 0 || static_cast<size_t>(i) >= v.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return v[static_cast<size_t>(i)];
}

// Positive values are point-feature definitions. Of the other values, only the five standard
// shapes -1, -2, -4, -5 and -6 get a row, so 0, -3 and anything below -6 are left out of both the
// list and its row count.
bool isCountedPointFeature(int16_t v) { return v > 0 || v == -1 || v == -2 || v == -4 || v == -5 || v == -6; }

// Only the counted non-positive values reach this, so the default case stands for -6 alone.
const char* standardShapeName(int16_t v) {
    switch (v) {
        case -1: return "REC";
        case -2: return "SQR";
        case -4: return "CIRCLE";
        case -5: return "REL REC";
        default: return "REL SQR";
    }
}

}  // namespace

void KVRLegend::createIsopachLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                    double LegWidth, double legHeight, int32_t startcutColour, int32_t endCutCol,
                                    int32_t startFillColour, int32_t endFillColour, bool interpolate,
                                    const std::vector<double>& isopachColourRangeStart,
                                    const std::vector<double>& isopachColourRangeEnd,
                                    const std::vector<int32_t>& isopachRangeColour,
                                    int32_t numIsopachColourRanges) {
    // Each legend kind calls initMe before using legendTable_ and ends with finish and a number of
    // its own, 1 here.
    initMe();
    KVRTable& t = *legendTable_;
    // The interpolated form is one column of four rows, labelled at the cell edges. As
    // DrawCellTexts places them, textPos -1 puts a label at the top of its row and 1 puts it a
    // third of a row lower.
    if (interpolate) {
        t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, 4, true, LegWidth / 10, false, 0);
        t.AddColumn(LegWidth - LegWidth / 5);
        t.AddTextToCell("Maximum Fill", 0, 1, 1, -1);
        t.AddTextToCell("Minimum Fill", 0, 2, 1, 1);
        t.AddTextToCell("Minimum Cut", 0, 3, 1, -1);
        t.AddTextToCell("Maximum Cut", 0, 4, 1, 1);
        // In DrawColourRamp the fill ramp runs from the end fill colour at the top to the start
        // fill colour at the middle. The cut ramp runs from the start cut colour at the middle to
        // the end cut colour at the bottom, which is the order of the four labels above.
        t.setStartCutCol(startcutColour);
        t.setEndCutCol(endCutCol);
        t.setStartFillCol(startFillColour);
        t.setEndFillCol(endFillColour);
    } else {
        // One header row plus one row per range; rows16 raises Overflow past 32767 rows. For 3
        // ranges the table has 4 rows, and the ranges fill rows 2 to 4.
        t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(int64_t(numIsopachColourRanges) + 1), false, 0,
                    false, 0);
        // Columns take 40%, 40% and 20% of the legend width, for start, end and colour.
        t.AddColumn(LegWidth / 2.5);
        t.AddColumn(LegWidth / 2.5);
        t.AddColumn(LegWidth / 5);
        t.AddTextToCell("Start", 0, 1, 1, 0);
        t.AddTextToCell("End", 0, 1, 2, 0);
        t.AddTextToCell("Colour", 0, 1, 3, 0);
        // The range vectors are read from index 1, so element 0 is never shown. Each vector needs
        // at least numIsopachColourRanges + 1 entries, or at() raises SubscriptOutOfRange.
        for (int32_t i = 1; i <= numIsopachColourRanges; ++i) {
            const int16_t row = static_cast<int16_t>(i + 1);
            t.AddTextToCell(threeDecimals(at(isopachColourRangeStart, i)), 0, row, 1, 0);
            t.AddTextToCell(threeDecimals(at(isopachColourRangeEnd, i)), 0, row, 2, 0);
            // The colour column is filled rather than written, with hatch 0.
            t.SetCellBackColour(row, 3, at(isopachRangeColour, i), 0);
        }
    }
    t.DrawMe(piccntrl);
    finish(1);
}

void KVRLegend::createSurfacesLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                     double LegWidth, double legHeight, const std::vector<std::string>& layerNames,
                                     const std::vector<int32_t>&, const std::vector<int32_t>& fillcol,
                                     const std::vector<int16_t>& layerHatch, const std::vector<double>& dips,
                                     int16_t maxLayer) {
    initMe();
    KVRTable& t = *legendTable_;
    // Layers are read from index 0. Layers 0 to maxLayer need maxLayer + 1 rows plus the header,
    // so maxLayer 4 gives 6 rows and layer i lands in row i + 2.
    t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(int64_t(maxLayer) + 2), false, 0, false, 0);
    t.AddColumn(LegWidth * 0.2);
    t.AddColumn(LegWidth * 0.3);
    t.AddColumn(LegWidth * 0.5);
    t.AddTextToCell("Colour", 0, 1, 1, 0);
    t.AddTextToCell("Depth", 0, 1, 2, 0);
    t.AddTextToCell("Layer Name", 0, 1, 3, 0);
    // A negative maxLayer raises SubscriptOutOfRange here, after the table has been set up but
    // before legendLayerNames_ is resized.
    if (maxLayer < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    // legendLayerNames_ is rebuilt on every call to hold exactly the names shown, in layer order.
    legendLayerNames_.assign(static_cast<size_t>(maxLayer) + 1, std::string());
    for (int32_t i = 0; i <= maxLayer; ++i) {
        const int16_t row = static_cast<int16_t>(i + 2);
        // The colour cell takes both the fill colour and the layer's hatch. The unnamed second
        // colour vector is not read.
        t.SetCellBackColour(row, 1, at(fillcol, i), at(layerHatch, i));
        t.AddTextToCell(threeDecimals(at(dips, i)), 0, row, 2, 0);
        t.AddTextToCell(at(layerNames, i), 0, row, 3, 0);
        legendLayerNames_[static_cast<size_t>(i)] = at(layerNames, i);
    }
    t.DrawMe(piccntrl);
    finish(2);
}

void KVRLegend::CreateCentroidLegend(kvr::ui::DrawingSurface&, double LegTop, double LegLeft, double LegWidth,
                                     double legHeight, const std::vector<std::string>& surfaceNames,
                                     int16_t numSurfaces, const std::vector<double>& volumes,
                                     const std::vector<double>& centx, const std::vector<double>& centy,
                                     double totalCentX, double totalCentY) {
    initMe();
    KVRTable& t = *legendTable_;
    // A header, one row per surface and a Total row: 3 surfaces fill rows 2 to 4, and the total
    // goes in row 5.
    t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(int64_t(numSurfaces) + 2), false, 0, false, 0);
    for (int i = 0; i < 4; ++i) t.AddColumn(LegWidth / 4);
    t.AddTextToCell("Surface", 0, 1, 1, 0);
    t.AddTextToCell("Volume", 0, 1, 2, 0);
    t.AddTextToCell("Centroid X", 0, 1, 3, 0);
    t.AddTextToCell("Centroid Y", 0, 1, 4, 0);
    double total = 0;
    // Surfaces are numbered from 1, and element 0 of each vector is not shown.
    for (int32_t i = 1; i <= numSurfaces; ++i) {
        const int16_t row = static_cast<int16_t>(i + 1);
        t.AddTextToCell(at(surfaceNames, i), 0, row, 1, 0);
        t.AddTextToCell(numberFormat(at(volumes, i)), 0, row, 2, 0);
        t.AddTextToCell(numberFormat(at(centx, i)), 0, row, 3, 0);
        t.AddTextToCell(numberFormat(at(centy, i)), 0, row, 4, 0);
        // Plain indexing stays in range because at() has just checked the same index of volumes.
        // With volumes 10, 20 and 30, the Total row shows 60.
        total += volumes[static_cast<size_t>(i)];
    }
    const int16_t totalRow = static_cast<int16_t>(numSurfaces + 2);
    t.AddTextToCell("Total", 0, totalRow, 1, 0);
    t.AddTextToCell(numberFormat(total), 0, totalRow, 2, 0);
    // The total centroid is shown as given rather than derived from the rows. It is also kept in
    // centroidX_ and centroidY_.
    t.AddTextToCell(numberFormat(totalCentX), 0, totalRow, 3, 0);
    t.AddTextToCell(numberFormat(totalCentY), 0, totalRow, 4, 0);
    centroidX_ = totalCentX;
    centroidY_ = totalCentY;
    finish(13);
}

void KVRLegend::readLegendSection(const std::string& section, std::vector<std::string>& lines, int32_t& count) {
    // The section is read from Legends.ini in the job folder, up to 32767 characters.
    const std::string file = kvr::JobFolder + "/Legends.ini";
    std::string buffer;
    kvr::ini::GetPrivateProfileSection(section, buffer, 32767, file);
    // lines and count are cleared first, so a missing or empty section returns with both empty.
    lines.clear();
    count = 0;
    // The buffer holds each line followed by a NUL, with a second NUL after the last line; without
    // that double NUL nothing is taken. For 'a=1', NUL, 'b', NUL, NUL the pair starts at 5, and
    // the loop takes 'a=1' (0 to 3) and 'b' (4 to 5), giving count 2.
    const size_t end = buffer.find(std::string_view("\0\0", 2));
    if (end == std::string::npos) return;
    size_t from = 0;
    while (from < end) {
        const size_t nul = buffer.find('\0', from);
        lines.push_back(buffer.substr(from, nul - from));
        from = nul + 1;
    }
    count = static_cast<int32_t>(lines.size());
}

void KVRLegend::create_AreaVolumeLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                        double LegWidth, double legHeight, bool isVolume, bool AddHeader,
                                        bool Recalc) {
    std::vector<std::string> lines;
    int32_t count = 0;
    // An empty section draws nothing, because the return comes before initMe.
    readLegendSection(isVolume ? "Volume" : "Area", lines, count);
    if (count == 0) return;
    initMe();
    KVRTable& t = *legendTable_;
    const std::vector<std::string> title = splitKeepingAll(lines[0], '\t');
    // A body of a single line has no line of column names and no data: it is
    // a table of no rows.
    const int16_t bodyRows = rows16(int64_t(count) - 1);
    // Recalc splits legHeight into count + 1 equal shares. With legHeight 60 and count 5, each
    // share is 10. The header table keeps top LegTop and height 10, and the body table starts 10
    // lower with height 50, so the two calls together fill the same 60.
    double top = LegTop, height = legHeight;
    if (Recalc) {
        const double h = legHeight / (count + 1);
        if (AddHeader) {
            height = legHeight - h * count;
        } else {
            top = LegTop - h;
            height = legHeight - h;
        }
    }
    // The header is a table of one row; the body has one row per line after the title.
    t.InitTable(LegLeft, top, 0, height, LegWidth, AddHeader ? int16_t(1) : bodyRows, false, 0, false, 0);
    if (AddHeader) {
        t.AddColumn(LegWidth);
        std::string heading = title[0];
        // A trailing comma on the heading is dropped.
        if (!heading.empty() && heading.back() == ',') heading.pop_back();
        t.AddTextToCell(heading, 0, 1, 1, 0);
    } else if (count > 1) {
        const std::vector<std::string> names = splitKeepingAll(lines[1], ',');
        for (size_t k = 0; k < names.size(); ++k) t.AddColumn(LegWidth / double(names.size()));
        for (size_t k = 0; k < names.size(); ++k) t.AddTextToCell(names[k], 0, 1, static_cast<int16_t>(k + 1), 0);
        for (int32_t r = 2; r <= count - 1; ++r) {
            const std::vector<std::string> fields = splitKeepingAll(lines[static_cast<size_t>(r)], ',');
            // Fields past the last column are still added, but GetCellCorners rejects their
            // column, so they are never drawn. The INT16_MAX bound keeps the column number within
            // int16_t.
            for (size_t k = 0; k < fields.size() && k < size_t(INT16_MAX); ++k)
                t.AddTextToCell(fields[k], 0, static_cast<int16_t>(r), static_cast<int16_t>(k + 1), 0);
        }
    }
    t.DrawMe(piccntrl);
    // Volume finishes with 10 or 6, and Area with 11 or 7, for header and body respectively.
    finish(isVolume ? (AddHeader ? 10 : 6) : (AddHeader ? 11 : 7));
}

void KVRLegend::createFeatureList(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                  double LegWidth, double legHeight, const std::vector<std::string>& LayersUsed,
                                  const std::vector<int16_t>& ptFeaturesFound, int16_t No_PtFeatFound,
                                  const std::vector<int16_t>& lineFeaturesFound, int16_t No_lineFeatFound,
                                  int16_t DisplayOpt, int16_t TypeOpt) {
    initMe();
    featureDisplayOption_ = DisplayOpt;
    featureTypeOption_ = TypeOpt;
    // Every line feature found takes a row, and a negative count gives none. Of the point
    // features, only the counted ones take a row, and one more row is added for the header. For
    // example, 2 line features and point values 5, -3 and -4 give 2 + 2 + 1 = 5 rows.
    int64_t rows = No_lineFeatFound > 0 ? No_lineFeatFound : 0;
    for (int32_t i = 1; i <= No_PtFeatFound; ++i) rows += isCountedPointFeature(at(ptFeaturesFound, i));
    KVRTable& t = *legendTable_;
    t.InitTable(LegLeft, LegTop, 0, legHeight, LegWidth, rows16(rows + 1), false, 0, false, 0);
    t.AddColumn(LegWidth * 0.4);
    t.AddColumn(LegWidth * 0.15);
    t.AddColumn(LegWidth * 0.45);
    t.AddTextToCell("Feature", 0, 1, 1, 0);
    t.AddTextToCell("Code", 0, 1, 2, 0);
    t.AddTextToCell("Layer", 0, 1, 3, 0);
    int16_t row = 2;
    for (int32_t i = 1; i <= No_PtFeatFound; ++i) {
        // Plain indexing is in range because the counting loop above has already checked each of
        // these indexes with at().
        const int16_t v = ptFeaturesFound[static_cast<size_t>(i)];
        if (!isCountedPointFeature(v)) continue;
        // The symbol goes in column 1. The 1 passed here and the 2 in the line loop below tell
        // point and line features apart, as DrawCellFeatures reads them.
        t.AddFeature(row, 1, 1, v);
        if (v > 0) {
            // Definitions are looked up by the found value itself, so PointFeatureDefs must reach
            // index v. LayerNo indexes LayersUsed the same way, both checked by at().
            const FeatFile::PointFeatureDef& def = at(FeatFile::PointFeatureDefs, v);
            t.AddTextToCell(storedCode(def.Code), 0, row, 2, 0);
            t.AddTextToCell(at(LayersUsed, def.LayerNo), 0, row, 3, 0);
        } else {
            t.AddTextToCell(standardShapeName(v), 0, row, 2, 0);
            // k = |v| - 1. So -1 gives 0 and -2 gives 1, which read StandardSymbolLayerNos. Values
            // -4, -5 and -6 give k of 3 to 5 and show LayersUsed[0].
            const int k = std::abs(v) - 1;
            const int64_t layer = k <= 2 ? FeatFile::StandardSymbolLayerNos[static_cast<size_t>(k)] : 0;
            t.AddTextToCell(at(LayersUsed, layer), 0, row, 3, 0);
        }
        // row only advances for rows written, so the rows stay contiguous after skipped values.
        ++row;
    }
    for (int32_t i = 1; i <= No_lineFeatFound; ++i) {
        const int16_t v = at(lineFeaturesFound, i);
        t.AddFeature(row, 1, 2, v);
        // A line value of 0 or less still gets its row and symbol cell, but no code or layer text.
        if (v > 0) {
            const FeatFile::LineFeatureDef& def = at(FeatFile::LineFeatureDefs, v);
            // Line codes are trimmed, unlike point codes, which keep their padding.
            t.AddTextToCell(kvr::rt::Trim(def.Code.value()), 0, row, 2, 0);
            t.AddTextToCell(at(LayersUsed, def.LayerNo), 0, row, 3, 0);
        }
        ++row;
    }
    t.DrawMe(piccntrl);
    // TypeOpt 1 finishes with 12, and any other value with 4.
    finish(TypeOpt == 1 ? 12 : 4);
}
