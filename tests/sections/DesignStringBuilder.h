#pragma once
// Hand-made design strings in a slot of the string table for the long
// section tests: straights and arcs laid one after the other from a start
// point and bearing, and the checks every long section must pass.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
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

// How many cell sides and diagonals a string crosses in a network of 10 m
// cells from the grid origin, of the given size: counted on points 1 cm
// apart, each entry into and exit from the network crossing one boundary side.
inline size_t gridCrossings(int slot, double width, double height) {
    size_t n = 0;
    double px = 0, py = 0;
    bool prevInside = false, first = true;
    const double end = stringEnd(slot);
    const int64_t steps = static_cast<int64_t>(std::ceil(end / 0.01));
    for (int64_t k = 0; k <= steps; ++k) {
        const double c = end * double(k) / double(steps);
        const int32_t e = STRINGs::elementAtChainage(std::min(c, end - 1e-9), slot);
        double x = 0, y = 0, b = 0, r = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(c, e, slot, x, y, b, r, ok);
        x -= E0, y -= N0;
        const bool inside = x > 0 && y > 0 && x < width && y < height;
        if (!first && inside && prevInside)
            for (auto [u, v] : {std::pair{px, x}, std::pair{py, y}, std::pair{px - py, x - y}})
                n += static_cast<size_t>(std::fabs(std::floor(v / 10) - std::floor(u / 10)));
        if (!first && inside != prevInside) ++n;
        px = x, py = y, prevInside = inside, first = false;
    }
    return n;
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
