#pragma once
// Hand-made design strings in a slot of the string table for the long
// section tests: straights and arcs laid one after the other from a start
// point and bearing, and the checks every long section must pass.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <utility>
#include <vector>

#include "DTM_TRIANGLESection.h"
#include "MATHSLIB.h"
#include "SectionNetwork.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"

namespace kvr::test {

class StringBuilder {
public:
    // A string in the slot starting at (e, n) on the bearing, at chainage 0.
    StringBuilder(int slot, double e, double n, double bearing) : slot_(slot) {
        auto& t = DesignStrings::table();
        t.stringInUse[size_t(slot)] = true;
        t.horizontalElementCount[size_t(slot)] = 1;
        row(1, 0, e, n, bearing, 0, 0);
    }
    StringBuilder& straight(double length) { return element(length, 0); }
    // Positive radius: turning right (clockwise).
    StringBuilder& arc(double length, double radius) { return element(length, radius); }
    int slot() const { return slot_; }

    static void row(int slot, int32_t r, double chainage, double e, double n, double b, double radius, double rl) {
        auto& h = DesignStrings::table().horizontal;
        h.growTo(r + 1);
        h.chainStart(slot, r) = h.chainOrigin(slot, r) = chainage;
        h.eOrigin(slot, r) = e;
        h.nOrigin(slot, r) = n;
        h.Borigin(slot, r) = b;
        h.sRad(slot, r) = radius;
        h.sRL(slot, r) = rl;
    }

private:
    void row(int32_t r, double chainage, double e, double n, double b, double radius, double rl) {
        row(slot_, r, chainage, e, n, b, radius, rl);
    }
    StringBuilder& element(double length, double radius) {
        auto& t = DesignStrings::table();
        auto& h = t.horizontal;
        const int32_t r = t.horizontalElementCount[size_t(slot_)];
        h.sRad(slot_, r) = radius;
        const double c = h.chainStart(slot_, r) + length;
        double e = 0, n = 0, b = 0, rad = 0;
        bool ok = false;
        row(r + 1, c, 0, 0, 0, 0, 0);
        t.horizontalElementCount[size_t(slot_)] = r + 1;
        STRINGs::pointOnStringElement(c, r, slot_, e, n, b, rad, ok);
        row(r + 1, c, e, n, std::fmod(b + 4 * MATHSLIB::TWO_PI, MATHSLIB::TWO_PI), 0, 0);
        return *this;
    }
    int slot_;
};

// The chainage and offset of a point against the string: of the elements
// whose stretch holds it, the one it lies nearest.
inline bool stringChainage(int slot, double x, double y, double& chainage, double& offset) {
    const int32_t n = DesignStrings::table().horizontalElementCount[size_t(slot)];
    bool found = false;
    for (int32_t e = 1; e < n; ++e) {
        double c = 0, off = 0, r = 0;
        int32_t eo = 0;
        bool within = false;
        STRINGs::chainageOffsetFromString(slot, x, y, e, c, off, r, eo, within);
        if (within && (!found || std::fabs(off) < std::fabs(offset))) chainage = c, offset = off, found = true;
    }
    return found;
}

inline double stringEnd(int slot) {
    const auto& t = DesignStrings::table();
    return t.horizontal.chainStart(slot, t.horizontalElementCount[size_t(slot)]);
}

// The point of the string at a chainage, relative to the grid origin.
inline std::pair<double, double> stringPoint(int slot, double c) {
    const double end = stringEnd(slot);
    const int32_t e = STRINGs::elementAtChainage(std::min(c, end - 1e-9), slot);
    double x = 0, y = 0, b = 0, r = 0;
    bool ok = false;
    STRINGs::pointOnStringElement(c, e, slot, x, y, b, r, ok);
    return {x - E0, y - N0};
}

// Where between chainages a and b (f(a) < v <= f(b) or the other way) the
// function f of the string's point passes v, by bisection.
template <class F>
std::pair<double, double> crossingPoint(int slot, double a, double b, F f) {
    const bool below = f(stringPoint(slot, a));
    for (int i = 0; i < 60; ++i) {
        const double m = 0.5 * (a + b);
        (f(stringPoint(slot, m)) == below ? a : b) = m;
    }
    return stringPoint(slot, b);
}

// Where a string crosses the cell sides and diagonals of a network of 10 m
// cells from the grid origin, of the given size, and its boundary: found on
// points 1 cm apart and placed by bisection. Crossings within 0.0005 in X
// and Y of one already found are one point, as the section keeps them.
inline std::vector<std::pair<double, double>> gridCrossingPoints(int slot, double width, double height) {
    std::vector<std::pair<double, double>> found;
    const auto add = [&](std::pair<double, double> p) {
        for (const auto& q : found)
            if (std::fabs(p.first - q.first) <= 0.0005 && std::fabs(p.second - q.second) <= 0.0005) return;
        found.push_back(p);
    };
    const auto inside = [&](std::pair<double, double> p) {
        return p.first > 0 && p.second > 0 && p.first < width && p.second < height;
    };
    const double end = stringEnd(slot);
    const int64_t steps = static_cast<int64_t>(std::ceil(end / 0.01));
    double pc = 0;
    std::pair<double, double> prev{};
    for (int64_t k = 0; k <= steps; ++k) {
        const double c = end * double(k) / double(steps);
        const auto p = stringPoint(slot, c);
        if (k > 0 && inside(p) && inside(prev)) {
            using Side = double (*)(std::pair<double, double>);
            for (Side side : {Side([](std::pair<double, double> q) { return q.first; }),
                              Side([](std::pair<double, double> q) { return q.second; }),
                              Side([](std::pair<double, double> q) { return q.first - q.second; })}) {
                const double u = std::floor(side(prev) / 10), v = std::floor(side(p) / 10);
                for (double line = std::min(u, v) + 1; line <= std::max(u, v); ++line)
                    add(crossingPoint(slot, pc, c, [&](std::pair<double, double> q) { return side(q) >= 10 * line; }));
            }
        }
        if (k > 0 && inside(p) != inside(prev)) add(crossingPoint(slot, pc, c, inside));
        pc = c, prev = p;
    }
    return found;
}

inline size_t gridCrossings(int slot, double width, double height) {
    return gridCrossingPoints(slot, width, height).size();
}

inline bool insideGrid(double x, double y, double width, double height) {
    return x > E0 && y > N0 && x < E0 + width && y < N0 + height;
}

// The start point, when inside, every side crossed, the end point when inside.
inline size_t expectedHits(int slot, double width, double height) {
    const auto& t = DesignStrings::table();
    const int32_t last = t.horizontalElementCount[size_t(slot)];
    const auto& h = t.horizontal;
    return gridCrossings(slot, width, height) + insideGrid(h.eOrigin(slot, 1), h.nOrigin(slot, 1), width, height) +
           insideGrid(h.eOrigin(slot, last), h.nOrigin(slot, last), width, height);
}

}  // namespace kvr::test
