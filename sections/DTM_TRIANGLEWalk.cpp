#include "DTM_TRIANGLEWalk.h"

#include <cmath>
#include <numbers>
#include <string>

#include "DialogState.h"
#include "Interaction.h"
#include "MATHLIB3.h"
#include "RtFormat.h"

namespace DTM_TRIANGLE {

namespace {

constexpr double SamePoint = 0.0005;

int16_t nextSide(int k) { return static_cast<int16_t>(k % 3 + 1); }

double bearingTo(double x1, double y1, double x2, double y2) {
    return normalisedBearing(std::atan2(x2 - x1, y2 - y1));
}

bool crossSide(const Network& net, int32_t t, int k, double px, double py, double direction, double& hx, double& hy,
               double& d) {
    double ax, ay, bx, by;
    return net.sideEnds(t, k, ax, ay, bx, by) &&
           intersectSectionWithSide(net, ax, ay, bx, by, px, py, direction, hx, hy, d);
}

std::string corners(const Network& net, int32_t t, int16_t s) {
    std::string line;
    int k = s < 1 || s > 3 ? 1 : s;
    for (int i = 0; i < 3; ++i, k = nextSide(k)) {
        const int32_t v = net.vertex(t, k);
        const double x = v ? net.X[v] : 0, y = v ? net.Y[v] : 0;
        line += "( " + kvr::rt::Format(x, kvr::NumberFormat) + ", " + kvr::rt::Format(y, kvr::NumberFormat) +
                (i < 2 ? "),  " : ")");
    }
    return line;
}

// The corner of t within the crossing tolerance of (x, y); 0 when none.
int32_t nearestCorner(const Network& net, int32_t t, double x, double y) {
    for (int k = 1; k <= 3; ++k) {
        const int32_t v = net.vertex(t, k);
        if (v != 0 && std::hypot(net.X[v] - x, net.Y[v] - y) <= 2 * SamePoint) return v;
    }
    return 0;
}

bool askToGoOn(const std::string& text) {
    return kvr::ui::msgBox(text, kvr::ui::vbYesNo + kvr::ui::vbQuestion) == kvr::ui::vbYes;
}

}  // namespace

std::string brokenNetworkQuestion(const Network& net, int32_t entered, int32_t left, int16_t leftEntrySide) {
    std::string text =
        "There is an error in this Digital Terrain Model !\n\nThis may cause small errors in this cross section\n"
        "and will slow the process down.\n\nDo you want to continue with this cross section ?";
    if (left > 0)
        text += "\n\nThe triangles concerned are at:\n" + corners(net, entered, leftEntrySide) + "\n" +
                corners(net, left, leftEntrySide);
    return text;
}

bool walkFromCrossing(const Network& net, SectionState& section, double px, double py, double perpendicular,
                      int32_t entryTriangle, int16_t entrySide, double entryX, double entryY, double entryDistance,
                      int32_t fromTriangle) {
    const double D = normalisedBearing(perpendicular - std::numbers::pi / 2);
    const double beyond = std::fabs(section.halfLength) + 10;
    bool handedOver = false;
    if (net.flagged(entryTriangle) || (fromTriangle > 0 && net.flagged(fromTriangle)))
        addSectionHit(net, section, entryDistance, entryX, entryY, entryTriangle, entrySide, 0, 0);

    int32_t current = entryTriangle;
    int16_t s = entrySide;
    double hx = entryX, hy = entryY, distance = entryDistance;
    bool stop = std::fabs(entryDistance) > std::fabs(section.halfLength) || s < 1 || s > 3;
    const auto handOver = [&] {
        sectionAllFlaggedTriangles(net, section, px, py, D);
        handedOver = true;
        distance = beyond;
        current = 0;
        stop = true;
    };
    int64_t steps = 0;
    while (!stop) {
        if (++steps > net.stepLimit()) {  // going round in circles: a defective network
            handOver();
            break;
        }
        const int16_t s2 = nextSide(s), s3 = nextSide(s2);
        int32_t previous = 0;
        int16_t exit = 0;
        bool defect = false;
        // Crosses side `side` of triangle `from` into its neighbour; a
        // neighbour that does not link back asks whether to cross every
        // triangle instead.
        auto stepAcross = [&](int32_t from, int16_t side) {
            const int32_t next = net.neighbour(from, side);
            if (next == 0) {
                stop = true;
            } else if (const int16_t back = net.sideFacing(next, from); back == 0) {
                if (askToGoOn(brokenNetworkQuestion(net, next, from, s))) {
                    handOver();
                    defect = true;
                }
                current = 0;
                stop = true;
            } else {
                current = next;
                s = back;
            }
        };
        double x3, y3, d3;
        const double inX = hx, inY = hy, inDistance = distance;
        if (crossSide(net, current, s2, px, py, D, hx, hy, distance)) {
            previous = current;
            exit = s2;
            const int32_t a = net.vertex(current, s), b = net.vertex(current, s2), c = net.vertex(current, s3);
            if (!crossSide(net, current, s3, px, py, D, x3, y3, d3)) {
                // The line runs along the entry side toward A: it leaves by side s3.
                if (a && b && sameBearing(bearingTo(net.X[b], net.Y[b], net.X[a], net.Y[a]), D, 1e-4)) exit = s3;
            } else if (c && MATHLIB3::isClockwiseTurn(D, bearingTo(px, py, net.X[c], net.Y[c])) == 0) {
                // Through vertex C, which lies left of the line: on by side s3.
                exit = s3;
                hx = x3;
                hy = y3;
                distance = d3;
            }
            const int32_t next = net.neighbour(current, exit);
            if (next == 0) {
                stop = true;
            } else if (const int16_t back = net.sideFacing(next, current); back == 0) {
                defect = true;
                if (askToGoOn(brokenNetworkQuestion(net, next, 0, s)))
                    handOver();
                distance = beyond;
                current = 0;
                stop = true;
            } else {
                current = next;
                s = back;
            }
        } else if (!crossSide(net, current, s3, px, py, D, hx, hy, distance)) {
            // The line only grazes this triangle at a corner (it came in
            // within the crossing tolerance of it): go on from the triangle
            // about that corner that the line leaves farther on.
            FanExit ahead, behind;
            const int32_t corner = nearestCorner(net, current, inX, inY);
            const bool found = corner != 0 &&
                               fanExits(net, section, current, corner, px, py, D, std::fabs(inDistance), false,
                                        ahead, behind);
            const FanExit& on = inDistance >= 0 ? ahead : behind;
            if (!found || on.t == 0) {
                handOver();  // the line leaves this triangle by no side
                defect = true;
            } else {
                previous = on.t;
                exit = on.side;
                hx = on.x;
                hy = on.y;
                distance = on.d;
                stepAcross(on.t, on.side);
            }
        } else {
            previous = current;
            exit = s3;
            stepAcross(current, s3);
        }
        if (!defect && (net.flagged(previous) || (!stop && net.flagged(current))))
            addSectionHit(net, section, distance, hx, hy, previous, exit, 0, 0);
        if (std::fabs(distance) > std::fabs(section.halfLength)) stop = true;
    }
    return handedOver;
}

}  // namespace DTM_TRIANGLE
