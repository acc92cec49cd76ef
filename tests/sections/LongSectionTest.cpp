#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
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
        const auto& t = DesignStrings::table();
        const int32_t n = t.horizontalElementCount[size_t(slot)];
        if (std::hypot(hits[i].x - t.horizontal.eOrigin(slot, n), hits[i].y - t.horizontal.nOrigin(slot, n)) < 1e-6)
            c = kvr::test::stringEnd(slot);  // the end lies beyond every element's stretch
        else
            ASSERT_TRUE(kvr::test::stringChainage(slot, hits[i].x, hits[i].y, c, off));
        ASSERT_TRUE(std::isfinite(c));
        EXPECT_NEAR(off, 0, 1e-4);
        EXPECT_GT(c, last);
        last = c;
        // A crossing may be taken up to 0.0005 beyond a side's end.
        EXPECT_NEAR(hits[i].level, kvr::test::planeLevel(hits[i].x, hits[i].y), 1e-4);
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
        {"tight arc crossing two sides of a triangle ahead",
         [] { StringBuilder(0, E0 + 254.1295, N0 + 201.5446, 5.0734).straight(125.409).arc(82.301, -49.79); }},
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

// Random strings of straights, arcs and transitions over a model, some
// leaving it and coming back: as many hits as sides crossed plus the ends
// inside, in order along the string.
TEST(LongSection, RandomStrings) {
    const SectionNetwork n(30, 30);  // 300 m by 300 m
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> at(-40, 340), bearing(0, 2 * Pi), length(5, 90), radius(20, 400);
    std::bernoulli_distribution coin;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DesignStrings::resetDesignStringTable();
        // Each value drawn in a statement of its own, so that every compiler
        // builds the same strings.
        if (round % 3 == 2) {
            const int hand = coin(rng) ? 1 : -1;
            const double east = E0 + at(rng);
            const double north = N0 + at(rng);
            test_alignment::build(0, hand, east, north, bearing(rng));
        } else {
            const double east = E0 + at(rng);
            const double north = N0 + at(rng);
            StringBuilder s(0, east, north, bearing(rng));
            for (int k = 0; k < 4; ++k) {
                if (coin(rng)) {
                    s.straight(length(rng));
                } else {
                    const double l = length(rng);
                    s.arc(l, coin(rng) ? radius(rng) : -radius(rng));
                }
            }
        }
        const auto hits = longSection(n, 0);
        expectAlongTheString(hits, 0);
        EXPECT_EQ(hits.size(), kvr::test::expectedHits(0, 300, 300));
    }
}

// Long sections over networks with damaged neighbours and vertices end, and
// give numbers only.
TEST(LongSection, CorruptNetworksEnd) {
    kvr::test::ui().onUnexpected = [](const std::string&) {};  // questions answered No
    std::mt19937 rng(31);
    for (int round = 0; round < 30; ++round) {
        SectionNetwork n(10, 10);
        std::uniform_int_distribution<int32_t> wild(-3, n.m.NumTri + 3), pick(1, n.m.NumTri);
        std::uniform_int_distribution<int32_t> vertex(-2, n.m.NumPts + 3);
        for (int i = 0; i < 1 + round % 15; ++i) {
            const int32_t t = pick(rng);
            n.m.EdAdj(t, 1 + i % 3) = round < 20 ? wild(rng) : pick(rng);
            if (round % 4 == 0) n.m.EdTri(t, 1 + i % 3) = vertex(rng);
        }
        if (round == 29)
            for (int32_t t = 1; t <= n.m.NumTri; ++t)
                for (int k = 1; k <= 3; ++k) n.m.EdAdj(t, k) = t % n.m.NumTri + 1;
        DesignStrings::resetDesignStringTable();
        test_alignment::build(0, 1, E0 - 20.3, N0 + 11.7, 0.6);
        std::vector<SectionPoint> hits;
        bool cancelled = false;
        DTM_LONGSEC::longSection(0, n.net(), nullptr, hits, cancelled);
        for (const SectionPoint& p : hits) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.level));
    }
}

// An arc leaving the model and coming back more than once: every stretch
// inside gives its hits, the one between the two gaps included.
TEST(LongSection, CurveWithTwoGaps) {
    const SectionNetwork n(10, 10);  // 100 m by 100 m
    // A circle of radius 65 about the middle lies inside near the corners and
    // outside near the middles of the sides; half of it, clockwise from the
    // north-east corner to the south-west one.
    const double r = 65, cx = 50.3, cy = 49.6, d = r * std::sin(Pi / 4);
    forEachLongSection(n, {
        {"half a circle round the middle", [&] { StringBuilder(0, E0 + cx + d, N0 + cy + d, 3 * Pi / 4).arc(r * Pi, r); }},
        {"the same the other way", [&] { StringBuilder(0, E0 + cx - d, N0 + cy - d, 7 * Pi / 4).arc(r * Pi, r); }},
        {"starting outside", [&] { StringBuilder(0, E0 + cx + r, N0 + cy, Pi).arc(r * Pi, r); }},
        {"ending outside", [&] { StringBuilder(0, E0 + cx + d, N0 + cy + d, 3 * Pi / 4).arc(r * Pi * 1.25, r); }},
    }, [&](const std::vector<SectionPoint>& hits) {
        EXPECT_EQ(hits.size(), kvr::test::expectedHits(0, 100, 100));
    });
}

// Curves starting or ending on a triangle side, leaving the triangle that
// holds the point at once: the walk goes on from the triangle beyond. (The
// count of sides crossed may hold the start or end itself once more.)
TEST(LongSection, CurvesStartingOnASide) {
    const SectionNetwork n(50, 50);  // 500 m by 500 m
    forEachLongSection(n, {
        {"on a grid line, heading west", [] { StringBuilder(0, E0 + 200, N0 + 125.3, 4.9).arc(60, 80); }},
        {"on a grid line, heading east", [] { StringBuilder(0, E0 + 200, N0 + 125.3, 1.6).arc(60, -80); }},
        {"on a diagonal, heading north-west", [] { StringBuilder(0, E0 + 204.3, N0 + 204.3, 5.5).arc(90, 65); }},
        {"on a diagonal, heading south-east", [] { StringBuilder(0, E0 + 204.3, N0 + 204.3, 2.4).arc(90, 65); }},
        {"ending on a grid line", [] { StringBuilder(0, E0 + 150.3, N0 + 100, 4.9).arc(60, 80).straight(20).arc(30.7, -45); }},
        {"transition starting on a grid line", [] { test_alignment::build(0, 1, E0 + 300, N0 + 20.3, 4.8); }},
    }, [&](const std::vector<SectionPoint>& hits) {
        const size_t sides = kvr::test::expectedHits(0, 500, 500);
        EXPECT_GE(hits.size() + 1, sides);
        EXPECT_LE(hits.size(), sides);
    });
}
