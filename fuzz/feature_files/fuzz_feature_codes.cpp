// Fuzz target of the feature-code interpreter and the building of features:
// each line of the input is the code string of one point, interpreted
// against a small definition set; the items must keep what their tables
// promise.
#include <string>
#include <vector>

#include "ExamineFeatures.h"
#include "FeatureFuzzSupport.h"

using namespace feature_Render;

namespace {

// Four point definitions in slots 1 to 4 of a 101-slot table, matching the count 4 passed to
// ExamineFeatures. Beyond its code, each sets one further field.
FeatFile::PointFeatureDefTable pointDefs() {
    FeatFile::PointFeatureDefTable p(101);
    const char* codes[] = {"TREE", "MH", "TP", "ST"};
    for (int i = 0; i < 4; ++i) p[size_t(i + 1)].Code = codes[i];
    p[1].SizeX = 4;
    p[2].CodeReference = "DUMMY";
    p[3].HashCount = 2;
    p[4].QueryCount = -1;
    return p;
}

FeatFile::LineFeatureDefTable lineDefs() {
    FeatFile::LineFeatureDefTable l(101);
    // Slots 1 and 2 share the code EDGE, so the interpreter meets a duplicate code.
    const char* codes[] = {"EDGE", "EDGE", "KERB", "FE"};
    for (int i = 0; i < 4; ++i) l[size_t(i + 1)].Code = codes[i];
    l[2].BreakKind = 1;
    l[3].Smoothing = 2;
    l[3].Parallel = 1;
    l[3].TextX = 1.5f;
    l[4].HashCount = 1;
    l[4].TextPosition = 7;
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvr::fuzz::beginWithFile("codes.txt", {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kvr::PagedArray<std::string> codes;
    int32_t n = 0;
    // Splits at newlines into codes numbered from 1, at most 2000. Because of <=, an empty input
    // or a trailing newline gives a last empty code. For example, "A\nB\n" gives "A", "B", "" with
    // n = 3.
    for (size_t start = 0; start <= text.size() && n < 2000;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++n;
        codes.ensureElement(n);
        codes[n] = std::string(text.substr(start, end - start));
        start = end + 1;
    }
    auto points = pointDefs();
    auto lines = lineDefs();
    FeatureItemTables items;
    kvr::PagedArray<int16_t> flags;
    bool cancelled = false;
    // The lambda returns 0x4000000 for point indices divisible by 17 (17, 34, ...) and 0 for every
    // other index.
    FeatureBuildInput in{codes, [](int32_t i) { return i % 17 == 0 ? 0x4000000 : 0; }, n, 1, n};
    ExamineFeatures(in, points, 4, lines, 4, nullptr, items, cancelled, flags);

    using kvr::fuzz::require;
    // Counts must stay below capacity, since the loops below read items from index 1 up to the
    // count.
    require(items.PointFeatureItemCount >= 0 && items.PointFeatureItemCount < items.PointFeatureItems.capacity(),
            "point item count within its table");
    require(items.LineFeatureItemCount >= 0 && items.LineFeatureItemCount < items.LineFeatureItems.capacity(),
            "line item count within its table");
    for (int32_t k = 1; k <= items.PointFeatureItemCount; ++k) {
        const PointFeatureItem& p = items.PointFeatureItems[k];
        // A positive DefIndex must name one of the four point definitions. A non-positive one must
        // lie in -7..-3, so 0, -1, -2 and anything below -7 fail.
        require(p.DefIndex > 0 ? p.DefIndex <= 4 : (p.DefIndex >= -7 && p.DefIndex <= -3), "point item kind");
        require(p.PointNumber >= 1 && p.PointNumber <= n, "point item stands on a point");
        // Link may be 0; otherwise it must be a point number from 1 to n.
        require(p.Link == 0 || (p.Link >= 1 && p.Link <= n), "point item link names a point");
    }
    for (int32_t k = 1; k <= items.LineFeatureItemCount; ++k) {
        const LineFeatureItem& v = items.LineFeatureItems[k];
        require(v.DefIndex >= 1 && v.DefIndex <= 4, "vertex names a line definition");
        require(v.PointNumber >= 1 && v.PointNumber <= n, "vertex stands on a point");
        require(v.Link == 0 || (v.Link >= 1 && v.Link <= n), "vertex link names a point");
        // A vertex with templates carries one more offset than its count. For example,
        // TemplateCount 2 needs 3 offsets.
        require(v.TemplateCount == 0 || static_cast<int32_t>(v.TemplateOffsets.size()) == v.TemplateCount + 1,
                "template offsets as counted");
    }
    return 0;
}
