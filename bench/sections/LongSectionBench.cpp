// A long section along a design string of 200 elements (straights and arcs
// of radius ten times their length, in turn right and left, about 10 km in
// all) laid diagonally across a network of 2,000,000 triangles (a 1,000 by
// 1,000 grid of 8 m squares):
// - by the long section driver (walking each element through the triangles);
// - by testing every side of every triangle against one straight and one arc
//   of the string, the cost of half a pair of the string's 100 pairs.
// Target: the long section takes at most 1/50 of the time of testing every
// triangle against every element, that is of 100 times the second figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "DTM_LONGSEC.h"
#include "DTM_LONGSECCurves.h"
#include "MATHSLIB.h"
#include "STRINGsGeometry.h"
#include "SectionBenchGrid.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace {

using kvr::bench::E0;
using kvr::bench::N0;
using kvr::bench::SectionGrid;

constexpr int Elements = 200;
constexpr int Slot = 0;

const SectionGrid& grid() {
    static const SectionGrid g = kvr::bench::sectionGrid(kvr::bench::size(2000000, 2000), 8.0);
    return g;
}

void setRow(int32_t r, double chainage, double e, double n, double b, double radius) {
    auto& h = DesignStrings::table().horizontal;
    h.growTo(r + 1);
    h.chainStart(Slot, r) = h.chainOrigin(Slot, r) = chainage;
    h.eOrigin(Slot, r) = e;
    h.nOrigin(Slot, r) = n;
    h.Borigin(Slot, r) = b;
    h.sRad(Slot, r) = radius;
    h.sRL(Slot, r) = 0;
}

// The string in slot 0: along the grid's diagonal, 90 % of its length.
void buildString() {
    static bool built = false;
    if (built) return;
    built = true;
    const SectionGrid& g = grid();
    const double width = g.side * g.spacing, length = width * std::sqrt(2.0) * 0.9 / Elements;
    auto& t = DesignStrings::table();
    t.stringInUse[Slot] = true;
    double e = E0 + width * 0.03 + 0.37, n = N0 + width * 0.03 + 0.61, b = MATHSLIB::PI / 4;
    setRow(1, 0, e, n, b, 0);
    for (int32_t r = 1; r <= Elements; ++r) {
        const double radius = r % 2 == 1 ? 0 : (r % 4 == 2 ? 10 : -10) * length;
        DesignStrings::table().horizontal.sRad(Slot, r) = radius;
        setRow(r + 1, r * length, 0, 0, 0, 0);
        t.horizontalElementCount[Slot] = r + 1;
        double rad = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(r * length, r, Slot, e, n, b, rad, ok);
        setRow(r + 1, r * length, e, n, geomcalc::FNANGLE(b, 0), 0);
    }
}

void BM_LongSectionByWalking(benchmark::State& state) {
    buildString();
    const SectionGrid& g = grid();
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<DTM_TRIANGLE::SectionPoint> out;
        bool cancelled = false;
        DTM_LONGSEC::longSection(Slot, g.net(), nullptr, out, cancelled);
        hits = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["elements"] = Elements;
}

// Every side of every flagged triangle against element 1 (a straight) and
// element 2 (an arc).
void BM_EveryTriangleAgainstAStraightAndAnArc(benchmark::State& state) {
    buildString();
    const SectionGrid& g = grid();
    const DTM_TRIANGLE::Network net = g.net();
    const auto& h = DesignStrings::table().horizontal;
    size_t hits = 0;
    for (auto _ : state) {
        DTM_TRIANGLE::SectionState straight;
        const double x1 = h.eOrigin(Slot, 1), y1 = h.nOrigin(Slot, 1), x2 = h.eOrigin(Slot, 2),
                     y2 = h.nOrigin(Slot, 2);
        straight.halfLength = std::hypot(x2 - x1, y2 - y1) / 2;
        DTM_TRIANGLE::sectionAllFlaggedTriangles(net, straight, (x1 + x2) / 2, (y1 + y2) / 2, h.Borigin(Slot, 1));
        size_t arcHits = 0;
        for (int32_t t = 1; t <= net.triangleCount; ++t) {
            if (!net.flagged(t)) continue;
            for (int k = 1; k <= 3; ++k) {
                double ax, ay, bx, by, bearing, len;
                if (!net.sideEnds(t, k, ax, ay, bx, by)) continue;
                MATHSLIB::calcBearingDistance(ax, ay, bx, by, bearing, len, 0);
                std::array<DTM_LONGSEC::CurveCandidate, 2> c;
                const int m = DTM_LONGSEC::arcCrossings(Slot, 2, ax, ay, bearing, c);
                for (int i = 0; i < m; ++i)
                    arcHits += geomcalc::FNINBOX2(ax, ay, bx, by, c[size_t(i)].x, c[size_t(i)].y, 1e-6) != 0;
            }
        }
        hits = straight.hits.size() + arcHits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["elements"] = 2;
}

}  // namespace

BENCHMARK(BM_LongSectionByWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryTriangleAgainstAStraightAndAnArc)->Unit(benchmark::kMillisecond);
