/*
 * Tests the cutting of string lines by a section line: each test builds a small model of points,
 * line definitions and items with the Lines helper, runs takeSections between two points and
 * checks the hits' positions, levels and labels. Lines keeps points and items 1-based in paged
 * arrays, growing them one element per call, and turns the coordinates given from the origin into
 * survey coordinates. Definitions come from def, items from item or line, and a test may then edit
 * items before calling section, which builds the model from the current state each time.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ThreeDRendStringLineSections.h"

using feature_Render::LineFeatureItem;
using ThreeDRend::StringLineHit;

namespace {

// The origin added to every point and section end, so the models sit at survey size while the
// tests give small numbers.
constexpr double E0 = 500000, N0 = 6000000;

// A small model of string lines: points (given from the origin), line
// definitions and items, crossed by a section line given from the origin.
struct Lines {
    // Slot 0 of each array is never written: point numbers start at 1.
    kvr::PagedArray<double> X{0}, Y{0}, Z{0};
    int32_t points = 0;
    kvr::PagedArray<LineFeatureItem> items{0};
    int32_t itemCount = 0;
    // Starts with one default definition in slot 0, so the first def call returns 1 and index 0
    // names a definition with no code.
    FeatFile::LineFeatureDefTable defs{FeatFile::LineFeatureDef{}};
    // Indexed like defs; left empty unless a test sets it, as SelectionAndBadItems does to switch
    // definitions off.
    std::vector<bool> sectioned;

    // Grows all three arrays to the new point number before writing, and returns that number.
    int32_t point(double x, double y, double z) {
        ++points;
        for (auto* a : {&X, &Y, &Z}) a->ensureElement(points);
        X[points] = E0 + x, Y[points] = N0 + y, Z[points] = z;
        return points;
    }
    int32_t def(const std::string& code, int16_t breakKind = 0) {
        FeatFile::LineFeatureDef d;
        d.Code = code;
        d.BreakKind = breakKind;
        defs.push_back(d);
        return static_cast<int32_t>(defs.size()) - 1;
    }
    // Returns a reference into items so a caller can set further fields; item numbers run from 1
    // and match itemCount after the call.
    LineFeatureItem& item(int32_t def, int32_t pointNumber, bool start = false) {
        items.ensureElement(++itemCount);
        LineFeatureItem& it = items[itemCount];
        it.DefIndex = def;
        it.PointNumber = pointNumber;
        it.StartFlag = start;
        return it;
    }
    // A line through the given points (x, y, z), its first item starting it.
    void line(int32_t def, std::initializer_list<std::array<double, 3>> pts, int32_t stringNo = 0,
              const std::string& name = "") {
        bool first = true;
        for (const auto& p : pts) {
            LineFeatureItem& it = item(def, point(p[0], p[1], p[2]), first);
            it.StringNo = stringNo;
            it.Suffix = name;
            first = false;
        }
    }
    std::vector<StringLineHit> section(double x1, double y1, double x2, double y2,
                                       ThreeDRend::StringLineSelection sel = {}) const {
        // The definition count passed is size - 1, leaving out the placeholder in slot 0.
        const ThreeDRend::StringLineModel m{X, Y, Z, points, items, itemCount, defs,
                                            static_cast<int32_t>(defs.size()) - 1, sectioned};
        std::vector<StringLineHit> hits;
        ThreeDRend::takeSections(E0 + x1, N0 + y1, E0 + x2, N0 + y2, m, sel, hits);
        return hits;
    }
};

// Hits are compared in order, with the origin taken back off the positions.
void expectHits(const std::vector<StringLineHit>& got, const std::vector<StringLineHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x - E0, want[i].x, 1e-9);
        EXPECT_NEAR(got[i].y - N0, want[i].y, 1e-9);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9);
        EXPECT_EQ(got[i].label, want[i].label);
    }
}

}  // namespace

// A line crossed once gives one hit on the straight between its two vertices'
// levels; the label carries the string number, else the name.
TEST(StringLineSections, CrossingLevelsAndLabels) {
    struct Row {
        int32_t stringNo;
        const char* name;
        const char* label;
    };
    for (const Row& r : {Row{3, "KERB", "EDGE3"}, Row{0, "KERB", "EDGEKERB"}, Row{0, "", "EDGE"}}) {
        SCOPED_TRACE(r.label);
        Lines l;
        l.line(l.def("EDGE"), {{{0, 0, 10}}, {{10, 0, 20}}}, r.stringNo, r.name);
        // The level is read on the straight between the vertices: 10 + (20 - 10) * 4 / 10 = 14 at
        // x = 4.
        expectHits(l.section(4, -5, 4, 5), {{4, 0, 14, r.label}});
    }
}

// How lines are cut into segments: shared vertices on the section line, levels
// of -999, closing segments, linked points, neighbouring lines and lone points.
TEST(StringLineSections, SegmentsOfLines) {
    {
        SCOPED_TRACE("two segments meeting on the section line add the vertex once");
        Lines l;
        l.line(l.def("EDGE"), {{{0, 0, 10}}, {{5, 0, 12}}, {{10, 3, 20}}});
        expectHits(l.section(5, -5, 5, 5), {{5, 0, 12, "EDGE"}});
    }
    {
        SCOPED_TRACE("a vertex without a level adds nothing on either of its segments");
        Lines l;
        l.line(l.def("EDGE"), {{{0, 0, 10}}, {{5, 0, -999}}, {{10, 0, 20}}, {{15, 0, 30}}});
        expectHits(l.section(3, -5, 3, 5), {});
        expectHits(l.section(8, -5, 8, 5), {});
        // The third segment runs from (10, 0, 20) to (15, 0, 30), so x = 12 gives 20 + 10 * 2 / 5
        // = 24.
        expectHits(l.section(12, -5, 12, 5), {{12, 0, 24, "EDGE"}});
    }
    {
        SCOPED_TRACE("a closed line is crossed along its closing segment");
        Lines l;
        l.line(l.def("POND"), {{{0, 0, 10}}, {{10, 0, 10}}, {{10, 10, 20}}, {{0, 10, 20}}});
        l.items[l.itemCount].CloseFlag = true;
        // The closing segment runs from (0, 10, 20) back to (0, 0, 10); y = 5 lies halfway, level
        // 15.
        expectHits(l.section(-5, 5, 3, 5), {{0, 5, 15, "POND"}});
        l.items[l.itemCount].CloseFlag = false;
        expectHits(l.section(-5, 5, 3, 5), {});
    }
    {
        SCOPED_TRACE("a closed line followed by another line closes to its own first point");
        Lines l;
        const int32_t d = l.def("POND");
        l.line(d, {{{0, 0, 10}}, {{10, 0, 10}}, {{10, 10, 20}}});
        l.items[l.itemCount].CloseFlag = true;
        l.line(d, {{{20, 0, 50}}, {{30, 0, 50}}});
        // The section from (4, 1) to (6, 9) meets the closing diagonal y = x at (5, 5), halfway
        // from level 10 to 20; at x = 15 nothing joins the closed line to the second line's first
        // point.
        expectHits(l.section(4, 1, 6, 9), {{5, 5, 15, "POND"}});
        expectHits(l.section(15, -5, 15, 5), {});
    }
    {
        SCOPED_TRACE("an ended line does not run on to the next item");
        Lines l;
        const int32_t d = l.def("FENCE");
        l.line(d, {{{0, 0, 10}}, {{10, 0, 10}}});
        l.items[l.itemCount].EndFlag = true;
        l.line(d, {{{20, 0, 50}}, {{30, 0, 50}}});
        // Item 3 is the second line's first item; with its start mark cleared only the first
        // line's end mark keeps x = 10 to 20 from being a segment.
        l.items[3].StartFlag = false;  // the end mark alone ends the first line
        expectHits(l.section(15, -5, 15, 5), {});
        expectHits(l.section(25, -5, 25, 5), {{25, 0, 50, "FENCE"}});
    }
    {
        SCOPED_TRACE("lines with another number or name are not joined");
        Lines l;
        const int32_t d = l.def("EDGE");
        l.line(d, {{{0, 0, 10}}, {{10, 0, 10}}}, 1);
        l.line(d, {{{20, 0, 50}}, {{30, 0, 50}}}, 2);
        // With no start marks, items run on as one line only while their number and name match.
        for (int32_t i = 1; i <= l.itemCount; ++i) l.items[i].StartFlag = false;
        expectHits(l.section(15, -5, 15, 5), {});
        l.items[3].StringNo = 1;
        // Items 1 to 3 now share number 1, so (10, 0, 10) to (20, 0, 50) is a segment: level 30 at
        // x = 15.
        expectHits(l.section(15, -5, 15, 5), {{15, 0, 30, "EDGE1"}});
    }
    {
        SCOPED_TRACE("a linked point replaces the next vertex");
        Lines l;
        const int32_t d = l.def("WALL");
        // Point 1, made before the line, so the line's vertices are points 2 and 3.
        const int32_t far = l.point(0, 20, 40);
        l.line(d, {{{0, 0, 10}}, {{10, 0, 20}}});
        l.items[1].Link = far;
        // The segment goes from (0, 0, 10) to the linked point (0, 20, 40), level 25 at y = 10;
        // the segment to (10, 0) is no longer crossed at x = 4.
        expectHits(l.section(-5, 10, 5, 10), {{0, 10, 25, "WALL"}});
        expectHits(l.section(4, -5, 4, 5), {});
    }
    {
        SCOPED_TRACE("a lone point on the section line, once");
        Lines l;
        const int32_t d = l.def("TREE");
        l.line(d, {{{5, 0, 7}}});
        l.line(d, {{{5, 0, 7}}});
        l.line(d, {{{5, 1, 7}}});
        // The two lines at (5, 0) give one hit; (5, 1) is off the section line.
        expectHits(l.section(0, 0, 10, 0), {{5, 0, 7, "TREE"}});
    }
}

// Which lines are crossed: break kinds by the selection, definitions that
// are switched off, and items without a definition or a usable point.
TEST(StringLineSections, SelectionAndBadItems) {
    Lines l;
    const double ys[] = {0, 1, 2, 3, 4, 5};
    const int32_t kinds[] = {0, 1, 2, 3, 4};
    for (int k = 0; k < 5; ++k)
        l.line(l.def("K" + std::to_string(kinds[k]), int16_t(kinds[k])), {{{0, ys[k], 10}}, {{10, ys[k], 10}}});
    const auto labels = [&](ThreeDRend::StringLineSelection sel) {
        std::string t;
        for (const auto& h : l.section(5, -1, 5, 9, sel)) t += h.label + " ";
        return t;
    };
    EXPECT_EQ(labels({}), "K0 K1 K4 ");
    EXPECT_EQ(labels({false, false, true}), "K2 K3 K4 ");
    // Indexed by definition, slot 0 the placeholder: K1 and K4 are switched off, which is why they
    // drop out of the all-true selection.
    l.sectioned = {false, true, false, true, true, false};
    EXPECT_EQ(labels({true, true, true}), "K0 K2 K3 ");

    Lines bad;
    const int32_t d = bad.def("EDGE");
    bad.line(d, {{{0, 0, 10}}, {{10, 0, 10}}});
    bad.items[1].DefIndex = -999;  // a line resolved from a drawing layer
    bad.line(0, {{{0, 2, 10}}, {{10, 2, 10}}});
    bad.line(d, {{{0, 3, 10}}, {{10, 3, 10}}});
    bad.items[5].PointNumber = 1000;
    bad.line(d, {{{0, 4, 10}}, {{10, 4, 10}}});
    bad.items[7].Link = -5;
    bad.line(d, {{{0, 6, 10}}, {{10, 6, 10}}});
    // Of the lines at y = 0, 2, 3, 4 and 6, only the last has a valid definition, point numbers
    // and link.
    expectHits(bad.section(5, -1, 5, 9), {{5, 6, 10, "EDGE"}});
    expectHits(bad.section(5, 5, 5, 5), {});  // a section of no length
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}
