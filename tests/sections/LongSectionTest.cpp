#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "../design_strings/AlignmentBuilder.h"
#include "DTM_LONGSEC.h"
#include "DTM_LONGSECCurves.h"
#include "DesignStringBuilder.h"
#include "SectionNetwork.h"
#include "TestSupport.h"

using DTM_TRIANGLE::SectionPoint;
using kvr::test::E0;
using kvr::test::N0;
using kvr::test::SectionNetwork;
using kvr::test::StringBuilder;

namespace {

constexpr double Pi = std::numbers::pi;

std::vector<SectionPoint> longSection(const SectionNetwork& n, int slot) {
    std::vector<SectionPoint> hits;
    bool cancelled = true;
    DTM_LONGSEC::longSection(slot, n.net(), nullptr, hits, cancelled);
    EXPECT_FALSE(cancelled);
    return hits;
}

// Every hit lies on the string and on the model's plane, at strictly
// increasing chainages.
void expectAlongTheString(const std::vector<SectionPoint>& hits, int slot) {
    double last = -1e300;
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i) + " at (" + std::to_string(hits[i].x - E0) + ", " +
                     std::to_string(hits[i].y - N0) + ")");
        double c = 0, off = 0;
        if (!kvr::test::stringChainage(slot, hits[i].x, hits[i].y, c, off)) {
            // Only the end of the string lies beyond every element's stretch.
            const auto& t = DesignStrings::table();
            const int32_t n = t.horizontalElementCount[size_t(slot)];
            ASSERT_NEAR(std::hypot(hits[i].x - t.horizontal.eOrigin(slot, n), hits[i].y - t.horizontal.nOrigin(slot, n)),
                        0, 1e-6);
            c = kvr::test::stringEnd(slot), off = 0;
        }
        ASSERT_TRUE(std::isfinite(c));
        EXPECT_NEAR(off, 0, 1e-4);
        EXPECT_GT(c, last);
        last = c;
        EXPECT_NEAR(hits[i].level, kvr::test::planeLevel(hits[i].x, hits[i].y), 1e-6);
    }
}

struct StringCase {
    const char* what;
    std::function<void()> build;
};

// Builds each string in slot 0 and takes its long section, which must lie
// along the string; `more` checks the rest. No case may show a message.
void forEachLongSection(const SectionNetwork& n, std::initializer_list<StringCase> cases,
                        const std::function<void(const std::vector<SectionPoint>&)>& more) {
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.what);
        DesignStrings::resetDesignStringTable();
        c.build();
        const auto hits = longSection(n, 0);
        expectAlongTheString(hits, 0);
        more(hits);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

}  // namespace

// Long sections of strings wholly inside the model: the start point, one hit
// for every side the string crosses, the end point; all on the string, on
// the ground, in order of chainage.
TEST(LongSection, StringsInsideTheModel) {
    const SectionNetwork n(50, 50);  // 500 m by 500 m
    forEachLongSection(n, {
        {"one straight", [] { StringBuilder(0, E0 + 13.3, N0 + 21.7, 1.1).straight(230); }},
        {"straight, right arc, straight",
         [] { StringBuilder(0, E0 + 13.3, N0 + 21.7, 0.4).straight(60).arc(150, 120).straight(70); }},
        {"left arc, due north then round",
         [] { StringBuilder(0, E0 + 401.3, N0 + 31.7, 0).arc(250, -100).straight(33); }},
        {"arc turning through north", [] { StringBuilder(0, E0 + 101.3, N0 + 101.7, 5.5).arc(180, 90); }},
        {"tight arc over many small steps", [] { StringBuilder(0, E0 + 251.3, N0 + 201.7, 2).arc(120, 25); }},
        {"straight, transitions and an arc, right", [] { test_alignment::build(0, 1, E0 + 33.3, N0 + 31.7, 0.3); }},
        {"straight, transitions and an arc, left", [] { test_alignment::build(0, -1, E0 + 433.3, N0 + 31.7, 5.9); }},
    }, [&](const std::vector<SectionPoint>& hits) {
        EXPECT_EQ(hits.size(), kvr::test::expectedHits(0, 500, 500));
        const auto& h = DesignStrings::table().horizontal;
        ASSERT_FALSE(hits.empty());
        EXPECT_NEAR(hits.front().x, h.eOrigin(0, 1), 1e-9);
        EXPECT_NEAR(hits.front().y, h.nOrigin(0, 1), 1e-9);
    });
}

// Strings that leave, enter or pass by the model: the end point of an
// element that starts outside is kept, curves starting outside are walked
// back from their end, curves leaving and coming back are picked up again
// from their end, curves outside at both ends are scanned; the hits still
// come in order of chainage.
TEST(LongSection, StringsMeetingTheBoundary) {
    const SectionNetwork n(20, 20);  // 200 m by 200 m
    forEachLongSection(n, {
        {"straight from outside to inside", [] { StringBuilder(0, E0 - 30.3, N0 + 41.7, 1.2).straight(150); }},
        {"straight from inside to outside", [] { StringBuilder(0, E0 + 60.3, N0 + 41.7, 4.4).straight(150); }},
        {"two straights, the first outside", [] { StringBuilder(0, E0 - 90.3, N0 + 41.7, 1.4).straight(60).straight(90); }},
        {"arc from outside to inside", [] { StringBuilder(0, E0 - 20.3, N0 + 41.7, 0.9).arc(120, 150); }},
        {"arc from inside to outside", [] { StringBuilder(0, E0 + 120.3, N0 + 101.7, 0.9).arc(160, -150); }},
        {"arc leaving and coming back", [] { StringBuilder(0, E0 + 150.3, N0 + 11.7, 0.2).arc(200, -60); }},
        {"arc outside at both ends", [] { StringBuilder(0, E0 - 20.3, N0 + 31.7, 0.5).arc(200, 90); }},
        {"arc passing by", [] { StringBuilder(0, E0 - 20.3, N0 - 31.7, 0.5).arc(100, 90); }},
        {"transitions starting outside", [] { test_alignment::build(0, 1, E0 - 60.3, N0 + 21.7, 0.5); }},
        {"transition outside at both ends", [] { test_alignment::build(0, 1, E0 - 95.3, N0 + 21.7, 0.5); }},
    }, [&](const std::vector<SectionPoint>& hits) {
        EXPECT_EQ(hits.size(), kvr::test::expectedHits(0, 200, 200));
    });
}

// Strings running along triangle sides or through vertices: no hang, every
// hit a number on the string and the ground, in order, from the start point
// to the end point.
TEST(LongSection, StringsAlongSidesAndThroughVertices) {
    const SectionNetwork n(50, 50);  // 500 m by 500 m
    forEachLongSection(n, {
        {"straight along a grid line", [] { StringBuilder(0, E0 + 20, N0 + 5, 0).straight(80); }},
        {"straight along the diagonals", [] { StringBuilder(0, E0 + 10, N0 + 10, Pi / 4).straight(100); }},
        {"straight from vertex to vertex", [] { StringBuilder(0, E0 + 10, N0 + 10, 1.1071487177940904).straight(67.08203932499369); }},
        {"arc tangent to a grid line", [] { StringBuilder(0, E0 + 30, N0 + 50, 0).arc(60, 30); }},
        {"arc through vertices", [] { StringBuilder(0, E0 + 20, N0 + 50, 0).arc(80, 30); }},
        {"transition starting on a vertex", [] { test_alignment::build(0, 1, E0 + 10, N0 + 10, 0); }},
    }, [&](const std::vector<SectionPoint>& hits) {
        ASSERT_GE(hits.size(), 2u);
        const auto& t = DesignStrings::table();
        const int32_t last = t.horizontalElementCount[0];
        EXPECT_NEAR(hits.front().x, t.horizontal.eOrigin(0, 1), 1e-9);
        EXPECT_NEAR(hits.back().x, t.horizontal.eOrigin(0, last), 1e-6);
        EXPECT_NEAR(hits.back().y, t.horizontal.nOrigin(0, last), 1e-6);
    });
}
