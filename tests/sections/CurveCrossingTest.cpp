#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../design_strings/AlignmentBuilder.h"
#include "DTM_LONGSEC.h"
#include "DTM_LONGSECCurves.h"
#include "DesignStringBuilder.h"
#include "JobSettings.h"
#include "RtNumber.h"
#include "SectionNetwork.h"
#include "TestSupport.h"

using kvr::test::E0;
using kvr::test::N0;
using kvr::test::SectionNetwork;
using kvr::test::StringBuilder;

namespace {

struct Line {
    const char* what;
    double c;      // through the element's point at this chainage...
    double turn;   // ...turned this much from the tangent there
    double shift;  // ...and moved this far to the right of it
};

// The crossings of a line with element e of the slot found by walking the
// element in steps of 2 mm: chainages where the line's offset changes sign.
std::vector<double> slowCrossings(int slot, int32_t e, double px, double py, double pb) {
    const auto& h = DesignStrings::table().horizontal;
    const double chS = h.chainStart(slot, e), chE = h.chainStart(slot, e + 1);
    std::vector<double> roots;
    double lastC = 0, lastF = 0;
    for (double c = chS; c <= chE + 1e-9; c += 0.002) {
        double x, y, b, r;
        bool ok;
        STRINGs::pointOnStringElement(std::min(c, chE), e, slot, x, y, b, r, ok);
        const double f = (x - px) * std::cos(pb) - (y - py) * std::sin(pb);
        if (c > chS && (f < 0) != (lastF < 0)) roots.push_back(lastC + (c - lastC) * lastF / (lastF - f));
        lastC = c, lastF = f;
    }
    return roots;
}

// A transition element whose spiral origin lies inside it (chainage 50 of
// 0 to 100), followed by an arc that gives its hand, then the end.
void originInsideTransition(int slot) {
    auto& t = DesignStrings::table();
    t.stringInUse[size_t(slot)] = true;
    t.horizontalElementCount[size_t(slot)] = 3;
    StringBuilder::row(slot, 1, 0, E0 + 200, N0 + 200, 0.2, 100, 100 * 50);
    DesignStrings::table().horizontal.chainOrigin(slot, 1) = 50;
    StringBuilder::row(slot, 2, 100, 0, 0, 0, 100, 0);
    StringBuilder::row(slot, 3, 150, 0, 0, 0, 0, 0);
}

}  // namespace

// Crossings of lines with transitions agree with a slow walk along the
// element: all of them, in order of chainage, each on the line and on the
// curve; the two branches either side of the spiral's origin give theirs.
TEST(CurveCrossings, TransitionCrossingsMatchASlowWalk) {
    struct Element {
        const char* what;
        std::function<void()> build;
        int32_t element;
    };
    const Element elements[] = {
        {"entry transition, origin at its start", [] { test_alignment::build(0, 1, E0, N0, 0.3); }, 2},
        {"exit transition, origin at its end", [] { test_alignment::build(0, -1, E0, N0, 5.9); }, 4},
        {"origin inside the element", [] { originInsideTransition(0); }, 1},
    };
    const Line lines[] = {
        {"across near the start", 3, 1.2, 0},   {"across in the middle", 31, 2.0, 0},
        {"shallow, near the end", 57, 0.05, 0}, {"chord, two crossings", 30, 0.0, 0.05},
        {"tangent moved off the curve", 30, 0.0, -5}, {"parallel far away", 30, 0.0, 200},
    };
    for (const Element& el : elements) {
        DesignStrings::resetDesignStringTable();
        el.build();
        const auto& h = DesignStrings::table().horizontal;
        const double chS = h.chainStart(0, el.element);
        for (const Line& l : lines) {
            SCOPED_TRACE(std::string(el.what) + ": " + l.what);
            double x, y, b, r;
            bool ok;
            const double c = chS + l.c * (h.chainStart(0, el.element + 1) - chS) / 60;
            STRINGs::pointOnStringElement(c, el.element, 0, x, y, b, r, ok);
            const double px = x + l.shift * std::cos(b), py = y - l.shift * std::sin(b), pb = b + l.turn;
            std::array<DTM_LONGSEC::CurveCandidate, 4> got;
            const int n = DTM_LONGSEC::transitionCrossings(0, el.element, px, py, pb, got);
            const auto want = slowCrossings(0, el.element, px, py, pb);
            ASSERT_EQ(size_t(n), want.size());
            for (int m = 0; m < n; ++m) {
                const auto& k = got[size_t(m)];
                EXPECT_NEAR(k.chainage, want[size_t(m)], 1e-3);
                EXPECT_NEAR((k.x - px) * std::cos(pb) - (k.y - py) * std::sin(pb), 0, 1e-6);  // on the line
                double cx, cy;
                STRINGs::pointOnStringElement(k.chainage, el.element, 0, cx, cy, b, r, ok);
                EXPECT_NEAR(std::hypot(cx - k.x, cy - k.y), 0, 1e-6);  // on the curve
            }
        }
    }
    DesignStrings::resetDesignStringTable();
    originInsideTransition(0);
    // A line through both branches: one crossing on either side of the origin.
    double x1, y1, x2, y2, b, r;
    bool ok;
    STRINGs::pointOnStringElement(20, 1, 0, x1, y1, b, r, ok);
    STRINGs::pointOnStringElement(85, 1, 0, x2, y2, b, r, ok);
    std::array<DTM_LONGSEC::CurveCandidate, 4> got;
    const int n = DTM_LONGSEC::transitionCrossings(0, 1, x1, y1, std::atan2(x2 - x1, y2 - y1), got);
    ASSERT_GE(n, 2);
    EXPECT_NEAR(got[0].chainage, 20, 1e-6);
    EXPECT_NEAR(got[size_t(n - 1)].chainage, 85, 1e-6);
}

// Arcs drawn at a string scale factor: every crossing a line makes with the
// arc lies on the arc as its points are placed (at its chainage) and on the
// line, and agrees with a slow walk along the element; a line through the
// arc's point at a chainage finds that chainage.
TEST(CurveCrossings, ArcCrossingsFollowTheArcAtTheStringScaleFactor) {
    struct Turn {
        double c, turn, shift;
    };
    const Turn lines[] = {{25, 1.3, 0}, {40, 2.2, 0}, {55, 0.4, 0}, {30, 0.0, 0.05}, {12, 1.57, 3}};
    for (double factor : {0.0, 1.0, 0.9996, 1.5}) {
        for (double radius : {30.0, -30.0}) {
            SCOPED_TRACE("factor " + kvr::rt::CStr(factor) + ", radius " + kvr::rt::CStr(radius));
            kvr::StringScaleFactor = factor;
            DesignStrings::resetDesignStringTable();
            StringBuilder(0, E0 + 10.3, N0 + 10.7, 1).straight(5).arc(60, radius);
            for (const Turn& l : lines) {
                SCOPED_TRACE("line at chainage " + kvr::rt::CStr(l.c));
                double x, y, b, r;
                bool ok;
                STRINGs::pointOnStringElement(l.c, 2, 0, x, y, b, r, ok);
                const double px = x + l.shift * std::cos(b), py = y - l.shift * std::sin(b), pb = b + l.turn;
                std::array<DTM_LONGSEC::CurveCandidate, 2> got;
                const int n = DTM_LONGSEC::arcCrossings(0, 2, px, py, pb, got);
                const auto want = slowCrossings(0, 2, px, py, pb);
                std::vector<double> inside;
                bool atTheChainage = l.shift != 0;
                for (int m = 0; m < n; ++m) {
                    const auto& k = got[size_t(m)];
                    EXPECT_NEAR((k.x - px) * std::cos(pb) - (k.y - py) * std::sin(pb), 0, 1e-6);  // on the line
                    double cx, cy;
                    STRINGs::pointOnStringElement(k.chainage, 2, 0, cx, cy, b, r, ok);
                    EXPECT_NEAR(std::hypot(cx - k.x, cy - k.y), 0, 1e-6) << k.chainage;  // on the arc
                    if (std::fabs(k.chainage - l.c) < 1e-6) atTheChainage = true;
                    EXPECT_LE(k.chainage, 65 + 1e-9);  // none beyond the arc's end
                    if (k.chainage > 5) inside.push_back(k.chainage);
                }
                std::sort(inside.begin(), inside.end());
                ASSERT_EQ(inside.size(), want.size());
                for (size_t m = 0; m < want.size(); ++m) EXPECT_NEAR(inside[m], want[m], 1e-3);
                EXPECT_TRUE(atTheChainage);
            }
        }
    }
    kvr::StringScaleFactor = 1;
}

// Bad strings and lines give no crossings and no hits that are not numbers,
// and never a message.
TEST(CurveCrossings, BadInput) {
    const SectionNetwork net(10, 10);
    std::array<DTM_LONGSEC::CurveCandidate, 4> four;
    std::array<DTM_LONGSEC::CurveCandidate, 2> two;
    const auto finiteSection = [&](int slot) {
        std::vector<DTM_TRIANGLE::SectionPoint> hits;
        bool cancelled = false;
        DTM_LONGSEC::longSection(slot, net.net(), nullptr, hits, cancelled);
        for (const auto& p : hits) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.level));
        return hits.size();
    };
    {
        SCOPED_TRACE("a negative slot, a slot not in use, a string of one row");
        EXPECT_EQ(finiteSection(-1), 0u);
        EXPECT_EQ(finiteSection(2), 0u);
        StringBuilder(0, E0 + 10, N0 + 10, 1);
        EXPECT_EQ(finiteSection(0), 0u);
        EXPECT_EQ(DTM_LONGSEC::transitionCrossings(-1, 1, E0, N0, 1, four), 0);
        EXPECT_EQ(DTM_LONGSEC::arcCrossings(0, 1, E0, N0, 1, two), 0);
    }
    {
        SCOPED_TRACE("an arc of radius 0 is a straight");
        DesignStrings::resetDesignStringTable();
        StringBuilder(0, E0 + 10.3, N0 + 10.7, 1).arc(50, 0);
        EXPECT_EQ(DTM_LONGSEC::arcCrossings(0, 1, E0 + 30, N0, 0, two), 0);
        EXPECT_EQ(finiteSection(0), kvr::test::expectedHits(0, 100, 100));
    }
    {
        SCOPED_TRACE("a transition of no length, and one whose constant is not a number");
        DesignStrings::resetDesignStringTable();
        test_alignment::build(0, 1, E0 + 3.3, N0 + 1.7, 0.3);
        auto& h = DesignStrings::table().horizontal;
        h.chainStart(0, 3) = h.chainStart(0, 2);  // the entry transition shrinks to nothing
        EXPECT_EQ(DTM_LONGSEC::transitionCrossings(0, 2, h.eOrigin(0, 2), h.nOrigin(0, 2), 1.5, four), 0);
        finiteSection(0);
        h.sRL(0, 4) = std::nan("");
        EXPECT_EQ(DTM_LONGSEC::transitionCrossings(0, 4, E0 + 50, N0 + 50, 1.5, four), 0);
        finiteSection(0);
    }
    {
        SCOPED_TRACE("lines parallel to a straight, along an arc's chord and tangent to it");
        DesignStrings::resetDesignStringTable();
        StringBuilder(0, E0 + 10.3, N0 + 10.7, 1).straight(20).arc(40, 30);
        const auto& h = DesignStrings::table().horizontal;
        const double b = h.Borigin(0, 2);
        EXPECT_EQ(DTM_LONGSEC::arcCrossings(0, 1, E0, N0, 1, two), 0);
        // The tangent at the arc's start touches it there only.
        const int n = DTM_LONGSEC::arcCrossings(0, 2, h.eOrigin(0, 2), h.nOrigin(0, 2), b, two);
        for (int m = 0; m < n; ++m) EXPECT_NEAR(two[size_t(m)].chainage, h.chainStart(0, 2), 1e-3);
        // A line outside the arc's circle misses it.
        EXPECT_EQ(DTM_LONGSEC::arcCrossings(0, 2, h.eOrigin(0, 2) - 5 * std::cos(b), h.nOrigin(0, 2) + 5 * std::sin(b),
                                            b, two),
                  0);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// An arc outside the model at both ends crossing it: the scan gives each
// crossing once (every inner side is shared by two flagged triangles),
// within the element (the rest of the arc's circle crosses the model too),
// in order of chainage.
TEST(CurveCrossings, ScanOfACurveOutsideAtBothEnds) {
    const SectionNetwork net(2, 2);  // 20 m by 20 m
    DesignStrings::resetDesignStringTable();
    // Half a circle of radius 14 about (9.3, 5.3), from (-4.7, 5.3) over the top
    // to (23.3, 5.3).
    StringBuilder(0, E0 - 4.7, N0 + 5.3, 0).arc(14 * 3.14159265358979, 14);
    std::vector<DTM_TRIANGLE::SectionPoint> hits;
    DTM_LONGSEC::sectionCurveByScan(0, 1, net.net(), hits);
    double last = -1;
    for (const auto& p : hits) {
        double c = 0, off = 0;
        ASSERT_TRUE(kvr::test::stringChainage(0, p.x, p.y, c, off));
        EXPECT_NEAR(off, 0, 1e-6);
        EXPECT_GT(c, last + 0.001);
        last = c;
        EXPECT_NEAR(p.level, kvr::test::planeLevel(p.x, p.y), 1e-6);
    }
    EXPECT_EQ(hits.size(), kvr::test::gridCrossings(0, 20, 20));
    EXPECT_GE(hits.size(), 4u);
    // The long section of that string is the scan.
    std::vector<DTM_TRIANGLE::SectionPoint> whole;
    bool cancelled = false;
    DTM_LONGSEC::longSection(0, net.net(), nullptr, whole, cancelled);
    EXPECT_EQ(whole.size(), hits.size());
    // A straight is never scanned.
    DesignStrings::resetDesignStringTable();
    StringBuilder(0, E0 - 5, N0 + 5, 1).straight(30);
    hits.clear();
    DTM_LONGSEC::sectionCurveByScan(0, 1, net.net(), hits);
    EXPECT_TRUE(hits.empty());
}

// A progress indicator sees the share of the string done, and a cancel
// stops the section with the hits taken so far.
TEST(CurveCrossings, ProgressAndCancel) {
    const SectionNetwork net(50, 50);
    DesignStrings::resetDesignStringTable();
    test_alignment::build(0, 1, E0 + 33.3, N0 + 31.7, 0.3);
    kvr::ui::KVR_Progometer progress;
    std::vector<int> seen;
    progress.onPercent = [&](int p) { seen.push_back(p); };
    std::vector<DTM_TRIANGLE::SectionPoint> all, some;
    bool cancelled = true;
    DTM_LONGSEC::longSection(0, net.net(), &progress, all, cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    progress.setValue(0);
    progress.onPercent = [&](int p) {
        if (p >= 40) progress.setCancel(true);
    };
    DTM_LONGSEC::longSection(0, net.net(), &progress, some, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_LT(some.size(), all.size());
    EXPECT_GT(some.size(), all.size() / 4);
    for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i].x, all[i].x);
}
