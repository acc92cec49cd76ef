// The arc's points made in place (ArcWalk, Calc_Arc) against the points the
// general spiral routine gives at the same distances, bit for bit, on many
// random arcs: every size, both senses, ends on the axes, steps too fine,
// none at all and not a number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "Algi.h"
#include "CalcArc.h"
#include "MATHSLIB.h"
#include "geomcalc.h"

using namespace Lib_DWGImport;

namespace {

// The points by the general routine: the chord's bearing and the start
// tangent found as the arc routine finds them, each point asked of the
// spiral routine with equal radii at the distance summed step by step.
void referenceArc(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
                  bool clockwise, double length, std::vector<double>& X, std::vector<double>& Y, int32_t& count) {
    const double R = clockwise ? radius : -radius;
    double b1, b2, d;
    MATHSLIB::calcBearingDistance(cX, cY, sX, sY, b1, d, 0);
    MATHSLIB::calcBearingDistance(cX, cY, eX, eY, b2, d, 0);
    const double sweep = R < 0 ? geomcalc::FNANGLE(b1, b2) : geomcalc::FNANGLE(b2, b1);
    const double A = std::abs(R) * sweep;
    double chord;
    MATHSLIB::calcBearingDistance(sX, sY, eX, eY, chord, d, 0);
    double t = R < 0 ? chord + sweep / 2 : chord - sweep / 2;
    if (t < 0) t += Algi::TwoPi;
    if (t > Algi::TwoPi) t -= Algi::TwoPi;
    X.assign(1, 0);
    Y.assign(1, 0);
    count = 0;
    if (A == 0 && length == 0) return;
    if (!(step > 0)) {
        X.insert(X.end(), {sX, eX});
        Y.insert(Y.end(), {sY, eY});
        count = 2;
        return;
    }
    for (double dist = 0; count < MaxCalcArcPoints;) {
        double x, y, r = R, b;
        Algi::SpiralPointAtDistance(dist, 0, 0, sX, sY, t, R, R, 0, x, y, r, b);
        X.push_back(x);
        Y.push_back(y);
        ++count;
        dist += step;
        if (dist > length || dist > A) break;
    }
}

struct Arc {
    double sX, sY, eX, eY, cX, cY, step, radius;
    bool clockwise;
    double length;
};

Arc randomArc(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double scales[] = {1e-9, 0.01, 1, 50, 5000, 1e7};
    const double radius = scales[rng() % 6] * (0.5 + u(rng));
    const double cX = rng() % 3 == 0 ? 0.0 : 500000 + 1000 * u(rng);
    const double cY = rng() % 3 == 0 ? 0.0 : 6000000 + 1000 * u(rng);
    // Ends on the axes now and then, so that bearings land on quarter turns.
    auto angle = [&] { return rng() % 4 == 0 ? double(rng() % 4) * MATHSLIB::PI_2 : MATHSLIB::TWO_PI * u(rng); };
    const double a0 = angle(), a1 = angle();
    Arc a{cX + radius * std::sin(a0), cY + radius * std::cos(a0), cX + radius * std::sin(a1),
          cY + radius * std::cos(a1), cX, cY, 0, radius, rng() % 2 == 0, 0};
    if (rng() % 5 == 0) a.eX = a.sX, a.eY = a.sY;  // a whole turn, or nothing
    const double full = radius * MATHSLIB::TWO_PI;
    a.length = rng() % 3 == 0 ? full * u(rng) : full;
    const double steps[] = {0.0, -1.0, std::nan("")};
    a.step = rng() % 20 == 0 ? steps[rng() % 3] : full / std::floor(1 + 60 * u(rng)) * (0.5 + u(rng));
    return a;
}

}  // namespace

TEST(ArcWalk, EveryPointIsTheGeneralRoutinesBitForBit) {
    std::mt19937_64 rng(93);
    std::vector<double> X, Y, RX, RY;
    int64_t points = 0;
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Zeros of either sign, radii past the doubles' range when doubled, and
    // no numbers, before the random arcs.
    const Arc special[] = {
        {-0.0, -0.0, 10, 0, 0, -10, 1, 10, true, 20},     {-0.0, 10, 10, 0, 0, 0, 1, 10, false, 20},
        {10, -0.0, 0, 10, 0, 0, 1, 10, true, 20},         {5, 5, 6, 6, 0, 0, 1e300, 1e308, true, 1e308},
        {5, 5, 6, 6, 0, 0, 1, -1e308, false, 10},         {nan, 5, 6, 6, 0, 0, 1, 10, true, 10},
        {5, 5, 6, 6, 0, 0, 1, nan, true, 10},             {5, 5, 6, 6, 0, 0, 1, inf, true, 10},
        {5, 5, 6, 6, 0, 0, 1, 0, true, 10},               {5, 5, 6, 6, 0, 0, 1, -0.0, false, 10},
    };
    for (int n = 0; n < 20000 + int(std::size(special)); ++n) {
        const Arc a = size_t(n) < std::size(special) ? special[n] : randomArc(rng);
        int32_t k = -1, rk = -1;
        // Lists left long and dirty by the arc before must not matter.
        Calc_Arc(a.sX, a.sY, a.eX, a.eY, a.cX, a.cY, a.step, a.radius, a.clockwise, a.length, X, Y, k);
        referenceArc(a.sX, a.sY, a.eX, a.eY, a.cX, a.cY, a.step, a.radius, a.clockwise, a.length, RX, RY, rk);
        ASSERT_EQ(k, rk) << n;
        ASSERT_GE(X.size(), size_t(k) + 1);
        ASSERT_EQ(X.size(), Y.size());
        for (int32_t i = 1; i <= k; ++i) {
            ASSERT_EQ(std::bit_cast<uint64_t>(X[size_t(i)]), std::bit_cast<uint64_t>(RX[size_t(i)])) << n << " " << i;
            ASSERT_EQ(std::bit_cast<uint64_t>(Y[size_t(i)]), std::bit_cast<uint64_t>(RY[size_t(i)])) << n << " " << i;
        }
        points += k;
        // The walk alone counts before it makes, and makes the same points.
        const ArcWalk walk(a.sX, a.sY, a.eX, a.eY, a.cX, a.cY, a.step, a.radius, a.clockwise, a.length);
        ASSERT_EQ(walk.count(), k);
        int32_t seen = 0;
        walk.forEach([&](int32_t i, double x, double y) {
            ASSERT_EQ(i, ++seen);
            ASSERT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(RX[size_t(i)]));
            ASSERT_EQ(std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(RY[size_t(i)]));
        });
        ASSERT_EQ(seen, k);
    }
    EXPECT_GT(points, 200000);
}

TEST(ArcWalk, ListsSizedInStepsOfAHundredPastTheLastPoint) {
    // Radius 100 clockwise from north to east: a quarter turn of 157.08.
    const double len = 50 * MATHSLIB::PI;
    const struct {
        double step;
        int32_t count;
        size_t size;
    } cases[] = {{len / 4.5, 5, 101}, {len / 99.5, 100, 101}, {len / 100.5, 101, 201}, {len / 200.5, 201, 301}};
    for (const auto& c : cases) {
        std::vector<double> X(500, 7.0), Y(3, 7.0);
        int32_t k = -1;
        Calc_Arc(0, 100, 100, 0, 0, 0, c.step, 100, true, len, X, Y, k);
        EXPECT_EQ(k, c.count) << c.step;
        EXPECT_EQ(X.size(), c.size) << c.step;
        EXPECT_EQ(Y.size(), c.size) << c.step;
        EXPECT_EQ(X[1], 0);
        EXPECT_EQ(Y[1], 100);
    }
}
