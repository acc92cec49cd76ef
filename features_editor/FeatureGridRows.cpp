/*
 * Maps feature definitions to grid rows and back. pointRow and lineRow turn definitions into cell
 * texts plus a painted colour, and readPointRow and readLineRow write edited cells back into the
 * same definition types. Tables and layer lists are 1-based, with entry 0 skipped, so grid row k -
 * 1 holds definition k. The file also builds the style pick lists and checks edited widths, codes,
 * layer names and break-line kinds.
 */
#include "FeatureGridRows.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "FeatureCodeListEdit.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "RtNumber.h"
#include "RtText.h"

namespace features_editor {

using kvr::rt::equalsNoCase;
using kvr::rt::Trim;

// The position of each name is the stored BreakKind value, 0 to 3; lineRow, kindIndex and
// breakKindButton all rely on this order.
const std::vector<std::string> breakKindNames{"None", "Break Line", "Boundary L", "Boundary R"};
const std::vector<std::string> yesNoNames{"Yes", "No"};
const std::vector<std::string> linesGridTitles{"Field Code", "Plan Feature", "Colour", "Layer",
                                               "Width",      "Breakline Type", "Draw"};
const std::vector<std::string> pointsGridTitles{"Field Code", "Plan Feature", "Colour", "Layer", "Width", "Draw"};
const std::vector<std::string> defaultLayerNames{
    "Points", "Text",   "Contours", "Breaklines",          "Buildings", "Ditches",     "DrawingLines",
    "Fences", "Hedges", "Model",    "PowerLinesAndCables", "Roads",     "Symbols",     "Topography",
    "Walls",  "Control", "ManholesAndGullies", "SpotHeights", "StreetFurniture", "Trees", "Miscellaneous"};

namespace {

constexpr const char* Title = "Features Manager";

std::string widthText(float thickness) { return kvr::rt::CStrSingle(thickness); }

const char* yesNo(bool use) { return use ? "Yes" : "No"; }

// Blank or unknown text reads back as kind 0, "None", whereas breakKindButton returns -1 for the
// same text.
int kindIndex(const std::string& text) {
    for (size_t i = 0; i < breakKindNames.size(); ++i)
        if (equalsNoCase(Trim(text), breakKindNames[i])) return static_cast<int>(i);
    return 0;
}

// The code of a cell split into the code and its marks, as the reader splits keys.
FeatFile::SplitCode splitCell(const std::string& text) { return FeatFile::splitWildcardCode(Trim(text)); }

}  // namespace

// A negative QueryCount shows as a single "*" instead of "?" marks, and zero counts add nothing.
// For example, "TR" with 2 and 1 gives "TR##?", while "TR" with 0 and -1 gives "TR*".
std::string codeCellText(const std::string& code, int32_t hashCount, int32_t queryCount) {
    std::string s = code;
    if (hashCount > 0) s.append(static_cast<size_t>(hashCount), '#');
    if (queryCount > 0) s.append(static_cast<size_t>(queryCount), '?');
    if (queryCount < 0) s += '*';
    return s;
}

std::string layerCellText(const FeatFile::FeatureLayerList& layers, int layerCount, int layerNo) {
    // Layer 0, negative numbers such as findLayer's -1, and numbers past the count or the list's
    // size all show as an empty cell.
    if (layerNo < 1 || layerNo > layerCount || layerNo >= static_cast<int>(layers.size())) return {};
    return layers[static_cast<size_t>(layerNo)];
}

GridRow pointRow(const FeatFile::PointFeatureDef& d, const FeatFile::FeatureLayerList& layers, int layerCount) {
    GridRow r;
    // Six cells are built, so the use flag lands in column 5 (KindCol), which readPointRow reads
    // back as Draw. The colour cell's text stays empty because the colour travels in r.colour.
    r.cells = {codeCellText(d.Code.value(), d.HashCount, d.QueryCount), d.CodeReference.value(), "",
               layerCellText(layers, layerCount, d.LayerNo), widthText(d.Thickness), yesNo(d.Use)};
    r.colour = paintedColour(d.Colour);
    return r;
}

GridRow lineRow(const FeatFile::LineFeatureDef& d, const FeatFile::FeatureLayerList& layers, int layerCount) {
    GridRow r;
    // Kinds outside 0 to 3 show as "None" so the name lookup stays in range; reading the row back
    // then stores 0.
    const int kind = d.BreakKind >= 0 && d.BreakKind <= 3 ? d.BreakKind : 0;
    r.cells = {codeCellText(d.Code.value(), d.HashCount, d.QueryCount),
               d.LineStyle.value(),
               "",
               layerCellText(layers, layerCount, d.LayerNo),
               widthText(d.Thickness),
               breakKindNames[static_cast<size_t>(kind)],
               yesNo(d.Use)};
    r.colour = paintedColour(d.Colour);
    return r;
}

std::vector<GridRow> pointRows(const FeatFile::PointFeatureDefTable& defs, int count,
                               const FeatFile::FeatureLayerList& layers, int layerCount) {
    std::vector<GridRow> rows;
    // Entry 0 is skipped, and the loop also stops at the table's end when `count` is larger than
    // the table.
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count && i < static_cast<int>(defs.size()); ++i)
        rows.push_back(pointRow(defs[static_cast<size_t>(i)], layers, layerCount));
    return rows;
}

std::vector<GridRow> lineRows(const FeatFile::LineFeatureDefTable& defs, int count,
                              const FeatFile::FeatureLayerList& layers, int layerCount) {
    std::vector<GridRow> rows;
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count && i < static_cast<int>(defs.size()); ++i)
        rows.push_back(lineRow(defs[static_cast<size_t>(i)], layers, layerCount));
    return rows;
}

// The result is the index in `layers`, not a list position; stored LayerNo values use the same
// 1-based numbering.
int findLayer(const FeatFile::FeatureLayerList& layers, int layerCount, const std::string& name) {
    const std::string key = Trim(name);
    if (key.empty()) return -1;
    for (int i = 1; i <= layerCount && i < static_cast<int>(layers.size()); ++i)
        if (equalsNoCase(Trim(layers[static_cast<size_t>(i)]), key)) return i;
    return -1;
}

namespace {

// The width as saved: the leading number, 0 when there is none or it does
// not fit a single-precision value.
float widthValue(const std::string& text) {
    double v = 0;
    try {
        v = kvr::rt::Val(text);
    } catch (...) {
        v = 0;
    }
    // NaN, infinities and magnitudes beyond the float range save as 0, so the cast to float never
    // receives an out-of-range value.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return 0;
    return static_cast<float>(v);
}

template <class Def>
void readCommon(const GridRow& row, const FeatFile::FeatureLayerList& layers, int layerCount, Def& d) {
    // The code and its mark counts come from the reader's wildcard splitter, so a row reads back
    // the way a file key would.
    const FeatFile::SplitCode c = splitCell(row.cells[CodeCol]);
    d.Code = c.code;
    d.HashCount = static_cast<decltype(d.HashCount)>(c.hashCount);
    d.QueryCount = static_cast<decltype(d.QueryCount)>(c.queryCount);
    d.Colour = row.colour;
    // A name not in the list stores -1, which layerCellText later shows as an empty cell.
    d.LayerNo = static_cast<int16_t>(findLayer(layers, layerCount, row.cells[LayerCol]));
    d.Thickness = widthValue(row.cells[WidthCol]);
}

}  // namespace

void readPointRow(const GridRow& row, const FeatFile::FeatureLayerList& layers, int layerCount,
                  FeatFile::PointFeatureDef& d) {
    readCommon(row, layers, layerCount, d);
    // In the points grid, column 1 holds the code reference and column 5 holds Draw, so KindCol
    // serves as the point's draw column.
    d.CodeReference = row.cells[StyleCol];
    d.Use = equalsNoCase(Trim(row.cells[KindCol]), "Yes");
}

void readLineRow(const GridRow& row, const FeatFile::FeatureLayerList& layers, int layerCount,
                 FeatFile::LineFeatureDef& d) {
    readCommon(row, layers, layerCount, d);
    d.LineStyle = row.cells[StyleCol];
    d.BreakKind = static_cast<int16_t>(kindIndex(row.cells[KindCol]));
    // Lines keep Draw one column further on, after the break-line kind.
    d.Use = equalsNoCase(Trim(row.cells[LineDrawCol]), "Yes");
}

void fillDefaultLayers(FeatFile::FeatureLayerList& layers, int& layerCount) {
    // There are 31 entries: index 0 is unused, 1 to 21 hold the defaults, and 22 to 30 are left
    // empty.
    layers.assign(31, std::string());
    for (size_t i = 0; i < defaultLayerNames.size(); ++i) layers[i + 1] = defaultLayerNames[i];
    layerCount = static_cast<int>(defaultLayerNames.size());
}

std::vector<StyleEntry> styleList(const FeatFile::FeatureSymbolTables& symbols,
                                  const std::vector<std::string>& cadLineStyleNames, bool forPoints) {
    // Names compare trimmed and case-blind against this list. Anything else from the symbol table
    // goes in the Complex section.
    static const std::vector<std::string> standard{"SOLID", "-SOLID", "THIN", "-THIN", "DOT", "-DOT",
                                                   "DASH", "-DASH", "DOTDASH", "-DOTDASH", "DASHDOT", "-DASHDOT"};
    auto isStandard = [](const std::string& name) {
        for (const auto& s : standard)
            if (equalsNoCase(Trim(name), s)) return true;
        return false;
    };
    std::vector<StyleEntry> list{{" ======= Standard ======= ", true}, {"<none>", false}};
    // `last` is clamped so the loops below never index past FeatureDefNames.
    int last = std::min<int>(symbols.lastfeat, static_cast<int>(symbols.FeatureDefNames.size()) - 1);
    // CAD line styles appended to the tables are listed under their own heading only.
    const int cad = static_cast<int>(cadLineStyleNames.size());
    // The CAD names are cut from the scan only when they exactly match the final `cad` table
    // entries, in order. For example, with lastfeat 40 and three matching names at 38 to 40,
    // `last` becomes 37. Without a match they are listed in both places.
    if (cad > 0 && cad <= last &&
        std::equal(cadLineStyleNames.begin(), cadLineStyleNames.end(), symbols.FeatureDefNames.begin() + (last - cad + 1)))
        last -= cad;
    // Two passes keep the table's order within the Standard and Complex sections.
    for (int k = 1; k <= last; ++k)
        if (isStandard(symbols.FeatureDefNames[static_cast<size_t>(k)]))
            list.push_back({symbols.FeatureDefNames[static_cast<size_t>(k)], false});
    list.push_back({" ======= Complex ======= ", true});
    for (int k = 1; k <= last; ++k)
        if (!isStandard(symbols.FeatureDefNames[static_cast<size_t>(k)]))
            list.push_back({symbols.FeatureDefNames[static_cast<size_t>(k)], false});
    if (!cadLineStyleNames.empty()) {
        list.push_back({" ==== CAD LineStyles ==== ", true});
        for (const auto& n : cadLineStyleNames) list.push_back({n, false});
    }
    if (forPoints) {
        list.push_back({" ======= Points ======= ", true});
        list.push_back({".POINT", false});
        list.push_back({".CIRCLE", false});
    }
    return list;
}

std::string nextCycleValue(const std::vector<std::string>& values, const std::string& text) {
    if (values.empty()) return text;
    // The last value is left out of the search, so it and any unknown text wrap to the front. For
    // example, "Yes" gives "No" and "No" gives "Yes".
    for (size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] == text) return values[i + 1];
    return values.front();
}

WidthVerdict checkWidth(const std::string& text) {
    // An empty or single-space text skips the numeric test, then fails as not positive because
    // widthValue returns 0.
    if (!(text.empty() || text == " ") && !kvr::rt::IsNumeric(text)) return WidthVerdict::NotANumber;
    const float v = widthValue(text);
    // This negated test also rejects NaN.
    if (!(v > 0)) return WidthVerdict::NotPositive;
    if (v > 10) return WidthVerdict::AskLarge;
    return WidthVerdict::Accept;
}

bool confirmWidth(const std::string& text) {
    using namespace kvr::ui;
    switch (checkWidth(text)) {
    case WidthVerdict::Accept:
        return true;
    case WidthVerdict::NotANumber:
        msgBox(text + " is not a valid number.", vbExclamation, Title);
        msgBox("The line thickness must a number", vbExclamation, Title);
        return false;
    case WidthVerdict::NotPositive:
        msgBox("The line thickness must be an positive", vbExclamation, Title);
        return false;
    case WidthVerdict::AskLarge:
        // No is the default button, so pressing Enter refuses the text; only an explicit Yes keeps
        // it.
        return msgBox("Are you sure you want a line thickness of " + text + " mm (unscaled)?",
                      vbYesNo | vbExclamation | vbDefaultButton2, Title) == vbYes;
    }
    return false;
}

std::string fieldCodeProblem(const std::string& code, const std::vector<std::string>& others) {
    const std::string c = Trim(code);
    // The text rules run before the duplicate test. Duplicates are compared trimmed and case-blind
    // against the other cells as shown, including any marks.
    if (std::string problem = codeTextProblem(c); !problem.empty()) return problem;
    for (const auto& o : others)
        if (equalsNoCase(Trim(o), c)) return c + " already exists.";
    return {};
}

bool isValidLayerName(const std::string& name) {
    return LIB_API::isValidIniName(name) && name.find(' ') == std::string::npos;
}

int previewPenWidth(const std::string& widthText, double twipsPerPixel) {
    double w = 0;
    try {
        w = kvr::rt::Val(widthText);
    } catch (...) {
        w = 0;
    }
    // Unreadable widths and a non-positive scale give the thinnest pen.
    if (!std::isfinite(w) || twipsPerPixel <= 0) return 1;
    // For example, "1" at 15 twips per pixel gives 56.693 / 15 ≈ 3.78, which rounds to 4. "0.1"
    // gives about 0.38 and is raised to 1. Results above 1000 are capped at 1000.
    const double px = std::nearbyint(w * 56693.0 / 1000.0 / twipsPerPixel);
    if (!(px > 1)) return 1;
    return px > 1000 ? 1000 : static_cast<int>(px);
}

std::optional<BreakKindFix> checkBreakLineKind(const std::vector<GridRow>& rows, size_t current) {
    if (current >= rows.size()) return std::nullopt;
    const std::string& kind = rows[current].cells[KindCol];
    const std::string& code = rows[current].cells[CodeCol];
    // Only the first other row with the same code decides, compared case-blind and untrimmed. A
    // same-kind duplicate is refused and switched to the opposite kind: break against break
    // becomes "none", none against none becomes "Break Line". Mismatched kinds stay.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == current || !equalsNoCase(rows[i].cells[CodeCol], code)) continue;
        const bool otherIsBreak = !equalsNoCase(rows[i].cells[KindCol], "none");
        const bool isNone = equalsNoCase(kind, "none");
        if (!isNone && otherIsBreak) return BreakKindFix{code + " already exists as a break line.", "none"};
        if (isNone && !otherIsBreak) return BreakKindFix{code + " already exists as a non-break line.", "Break Line"};
        return std::nullopt;
    }
    return std::nullopt;
}

int breakKindButton(const std::string& kindText) {
    // The comparison is case-blind but untrimmed, unlike kindIndex, which trims and falls back to
    // 0.
    for (size_t i = 0; i < breakKindNames.size(); ++i)
        if (equalsNoCase(kindText, breakKindNames[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace features_editor
