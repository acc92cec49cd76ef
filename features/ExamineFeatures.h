#pragma once
// Building a model's features: the feature codes of every surveyed point
// become the point and line items of one build, their links point numbers,
// and the items are put in the order the 3D model makes its objects from.
#include <cstdint>
#include <functional>
#include <string>

#include "FeatureCodeLookup.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "PagedArray.h"
#include "PointCodes.h"
#include "Progometer.h"

namespace feature_Render {

// Points whose flag word holds either bit are not interpreted.
inline constexpr int32_t SkipFeatureCodingBits = 0x4000000 | 0x8000000;

// The text of the message for a line vertex that links outside the model.
std::string badLinkMessage(int32_t pointNumber);

struct FeatureBuildInput {
    kvr::PointCodesView codes;                          // the points' code texts, 1 to pointCount
    std::function<int32_t(int32_t)> flagWord;           // a point's flag word
    int32_t pointCount = 0;                             // the highest point a link may name
    int32_t first = 1, last = 0;                        // the points to interpret
};

// Sorts the definitions, interprets the code of every point first..last
// (skipping those with SkipFeatureCodingBits), makes links absolute (a line
// vertex linking outside 1..pointCount is told and dropped; a point item's
// link becomes 0), then sorts and groups the items, chains every line,
// fills unset curve kinds and carries text offsets along the markers of
// each line. With a progress indicator the percentage follows the points
// and a cancel request stops the pass: the items then stay in point order.
// `items` must be empty (counts 0) on entry; errors are reported under
// "Examining Features" and a retried point starts again from the items it
// had before. `pointCodeFlags` receives each point's "NL" flag.
void ExamineFeatures(const FeatureBuildInput& input, FeatFile::PointFeatureDefTable& pointDefs, int pointDefCount,
                     FeatFile::LineFeatureDefTable& lineDefs, int lineDefCount, kvr::ui::KVR_Progometer* progress,
                     FeatureItemTables& items, bool& cancelled, kvr::PagedArray<int16_t>& pointCodeFlags,
                     const CadCodeResolver* cad = nullptr);

}  // namespace feature_Render
