#pragma once
// Where a section line crosses a model's string lines (the line features that
// join surveyed points): each crossing's position, its level on the string
// line and a label made of the line's code and its number or name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "PagedArray.h"

namespace ThreeDRend {

// A model's points and string lines as the section reads them. Items and
// definitions are numbered from 1; a level of -999 means none.
struct StringLineModel {
    const kvr::PagedArray<double>& X;
    const kvr::PagedArray<double>& Y;
    const kvr::PagedArray<double>& Z;
    int32_t pointCount = 0;
    const kvr::PagedArray<feature_Render::LineFeatureItem>& items;
    int32_t itemCount = 0;
    const FeatFile::LineFeatureDefTable& definitions;
    int32_t definitionCount = 0;
    // Per definition (1-based), whether its lines take part in string-line
    // sections; empty: every definition does (the features file carries no
    // such switch of its own).
    std::vector<bool> sectioned;
    // The definition of a line coded from CAD data (DefIndex CadLineIndex),
    // found through the CAD entity table (it may set the item's break kind);
    // below 1 or none given: the line is not crossed.
    std::function<int32_t(feature_Render::LineFeatureItem&)> cadLineIndex;
};

// Which string lines are crossed: ordinary lines (break kind 0), break lines
// of kind 1, break lines of kinds 2 and 3. Kind 4 is always crossed. The
// background model's section asks for the first two.
struct StringLineSelection {
    bool ordinaryLines = true;
    bool breakKind1 = true;
    bool breakKinds2And3 = false;
};

struct StringLineHit {
    double x = 0, y = 0, z = 0;
    std::string label;
    bool operator==(const StringLineHit&) const = default;
};

// Appends to hits the crossings of the section line (x1, y1)-(x2, y2) with
// the selected string lines, item by item. A line ends where the next item
// has another code, number or name, starts a line itself, or where the item
// closes or ends its line; a closed line is also crossed along its closing
// segment. A linked point replaces the next vertex as the segment's far end.
// An item without a usable definition or point, a segment with an end
// without a level and a repeat of the last hit (same place, same label) add
// nothing. A lone point of a line adds a hit when it lies on the section line.
// Failures go to the error reporter ("Taking Sections").
void takeSections(double x1, double y1, double x2, double y2, const StringLineModel& model,
                  const StringLineSelection& selection, std::vector<StringLineHit>& hits);

// The label of an item under its definition: the code, then the string
// number when above 0, else the name.
std::string stringLineLabel(const FeatFile::LineFeatureDef& def, const feature_Render::LineFeatureItem& item);

}  // namespace ThreeDRend
