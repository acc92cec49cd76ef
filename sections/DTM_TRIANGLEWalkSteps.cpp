/*
 * Carries out the single steps of a section walk over a triangle network held in paged arrays.
 * These steps are bounds-checked reads of vertices, neighbours and flags, the crossing of the line
 * with one side, the turn about a vertex to a boundary side or through the fan about a point, the
 * walk round the boundary, and the exits from the start triangle. A crossing is measured as a
 * signed world distance along the line. Crossings of flagged triangles within the half length are
 * appended to the SectionState hit list, with a level interpolated along the crossed side.
 * ExitRecord and FanExit hand a crossing back to the caller. A broken link or an exhausted
 * Network::stepLimit ends a step with a zero triangle or a false return.
 */
#include "DTM_TRIANGLEWalkSteps.h"

#include <cmath>
#include <numbers>

#include "DTM_TRIANGLE.h"
#include "SectLine.h"
#include "geomcalc.h"

namespace DTM_TRIANGLE {

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
// Side k ends at vertex nextSide(k), so 1 goes to 2, 2 to 3 and 3 to 1; the same value is also the
// side that starts where side k ends.
int16_t nextSide(int k) { return static_cast<int16_t>(k % 3 + 1); }
}  // namespace

// fmod keeps the sign of b, so a negative remainder is lifted by one turn: -0.5 becomes about
// 5.783.
double normalisedBearing(double b) {
    b = std::fmod(b, TwoPi);
    return b < 0 ? b + TwoPi : b;
}

bool sameBearing(double a, double b, double tol) {
    // The difference is compared from both ends of the circle, so 0.01 and 6.28 differ by about
    // 0.0132, not 6.27.
    const double d = normalisedBearing(a - b);
    return d <= tol || TwoPi - d <= tol;
}

int32_t Network::vertex(int32_t t, int k) const {
    // Both the count and the array capacity bound t, and the vertex number is checked against
    // every coordinate array, so callers read X, Y and Z at any non-zero result directly.
    if (t < 1 || t > triangleCount || t >= Tri.capacity()) return 0;
    const int32_t v = Tri(t, k);
    return v < 1 || v > pointCount || v >= X.capacity() || v >= Y.capacity() || v >= Z.capacity() ? 0 : v;
}

int32_t Network::neighbour(int32_t t, int k) const {
    if (t < 1 || t > triangleCount || t >= Adj.capacity()) return 0;
    const int32_t n = Adj(t, k);
    // A neighbour number outside 1..triangleCount reads as 0, exactly like a boundary side.
    return n < 1 || n > triangleCount ? 0 : n;
}

bool Network::flagged(int32_t t) const {
    return t >= 1 && t <= triangleCount && t < Flags.capacity() && Flags[t] != 0;
}

bool Network::sideEnds(int32_t t, int k, double& ax, double& ay, double& bx, double& by) const {
    const int32_t a = vertex(t, k), b = vertex(t, nextSide(k));
    if (a == 0 || b == 0) return false;
    ax = X[a];
    ay = Y[a];
    bx = X[b];
    by = Y[b];
    return true;
}

int16_t Network::sideFacing(int32_t t, int32_t n) const {
    for (int16_t k = 1; k <= 3; ++k)
        if (neighbour(t, k) == n) return k;
    return 0;
}

bool intersectSectionWithSide(const Network& net, double ax, double ay, double bx, double by, double px, double py,
                              double direction, double& hx, double& hy, double& distance) {
    bool missed = true;
    SectLine::intersectLineWithSegment(px, py, direction, ax, ay, bx, by, hx, hy, missed);
    if (missed) return false;
    // The offset is scaled to world units before its length is taken; its sign is that of the
    // projection on (sin direction, cos direction), the unit vector of a bearing clockwise from
    // north, so a crossing behind the start point is negative.
    const double dx = (hx - px) * net.scale, dy = (hy - py) * net.scale;
    distance = std::hypot(dx, dy);
    if (dx * std::sin(direction) + dy * std::cos(direction) < 0) distance = -distance;
    return true;
}

namespace {

// The crossing of the line with side k of t.
bool crossSide(const Network& net, int32_t t, int k, double px, double py, double direction, double& hx, double& hy,
               double& d) {
    double ax, ay, bx, by;
    return net.sideEnds(t, k, ax, ay, bx, by) &&
           intersectSectionWithSide(net, ax, ay, bx, by, px, py, direction, hx, hy, d);
}

// Records a crossing on side k of t when t takes part in sections.
void recordOn(const Network& net, SectionState& section, int32_t t, int k, double hx, double hy, double d) {
    if (net.flagged(t)) addSectionHit(net, section, d, hx, hy, 0, 0, t, static_cast<int16_t>(k));
}

}  // namespace

void addSectionHit(const Network& net, SectionState& section, double distance, double hx, double hy, int32_t tA,
                   int16_t sA, int32_t tB, int16_t sB) {
    // With halfLength 10, a hit at -10.5 is dropped and one at -9.5 kept; halfLength 0 keeps every
    // hit.
    if (section.halfLength != 0 && std::fabs(distance) > std::fabs(section.halfLength)) return;
    const int32_t t = tA >= 1 ? tA : tB;
    const int k = tA >= 1 ? sA : sB;
    // A side number outside 1..3 or an unusable vertex adds no hit.
    if (k < 1 || k > 3) return;
    const int32_t a = net.vertex(t, k), b = net.vertex(t, nextSide(k));
    if (a == 0 || b == 0) return;
    double level = 0;
    // The level is interpolated at the hit between vertex k and vertex nextSide(k), the ends of
    // the crossed side; the position is stored in world coordinates.
    interpolateLevelAlongLine(net.X[a], net.Y[a], net.Z[a], net.X[b], net.Y[b], net.Z[b], hx, hy, level);
    section.hits.push_back({distance, level, hx * net.scale + net.offsetX, hy * net.scale + net.offsetY});
}

int16_t boundarySideOf(const Network& net, int32_t t) {
    int16_t side = 0;
    // The loop does not stop at a match, so a triangle with boundary sides 1 and 3 gives 3.
    for (int16_t k = 1; k <= 3; ++k)
        if (net.neighbour(t, k) == 0) side = k;
    return side;
}

void rotateToBoundarySide(const Network& net, int32_t& t, int16_t& s) {
    int64_t steps = 0;
    // Side s starts at vertex s of t. In neighbour n the shared side runs the other way, so that
    // vertex ends side back, and side nextSide(back) of n starts there. Each step therefore turns
    // one triangle about the same vertex. A broken back link goes on with side 1.
    while (net.neighbour(t, s) != 0 && steps <= net.stepLimit()) {
        ++steps;
        const int32_t n = net.neighbour(t, s);
        const int16_t back = net.sideFacing(n, t);
        t = n;
        s = nextSide(back == 0 ? 3 : back);
    }
    // A side that still has a neighbour here means the bound ran out, as it does about a vertex
    // whose fan closes with no boundary side.
    if (net.neighbour(t, s) != 0) {
        t = 0;
        s = 0;
    }
}

void findBoundaryTriangle(const Network& net, int32_t start, int32_t& t, int16_t& s) {
    // A start below 1 skips the walk toward the origin, since steps <= start never holds, and goes
    // straight to the scan.
    t = start < 1 || start > net.triangleCount ? net.triangleCount : start;
    s = 0;
    int64_t steps = 0;
    while (t >= 1 && t <= net.triangleCount) {
        s = boundarySideOf(net, t);
        if (s != 0) return;
        // Toward the origin while that makes progress, then a plain scan.
        ++steps;
        // Each walking step crosses the first side k of t for which geomcalc::FNRIGHTOF of its
        // ends and the origin is non-zero, or side 3 when there is none.
        if (steps <= start && steps <= net.stepLimit()) {
            int chosen = 3;
            for (int k = 1; k <= 3; ++k) {
                double ax, ay, bx, by;
                if (net.sideEnds(t, k, ax, ay, bx, by) && geomcalc::FNRIGHTOF(ax, ay, bx, by, 0, 0) != 0) {
                    chosen = k;
                    break;
                }
            }
            t = net.neighbour(t, chosen);
            if (t == 0) t = 1;
        } else {
            // With start 5 and a large bound, steps 1 to 5 walk and step 6 examines triangle 1;
            // past triangleCount both outputs become 0.
            const int64_t scan = steps - std::min<int64_t>(start, net.stepLimit());
            if (scan > net.triangleCount) break;
            t = static_cast<int32_t>(scan);
        }
    }
    t = 0;
    s = 0;
}

namespace {

// Keeps a boundary crossing: the nearer along the line in the first record.
void keepCrossing(ExitRecord& first, ExitRecord& second, int32_t t, int16_t s, double hx, double hy, double d) {
    // In this record next holds the boundary triangle itself and backSide its boundary side, not a
    // neighbour across it.
    const ExitRecord r{t, s, hx, hy, d, 0, 0};
    // Crossings at 5 and then -3 leave -3 in first and 5 in second; a later crossing no nearer
    // than first replaces second.
    if (first.next == 0) {
        first = r;
    } else if (d < first.distance) {
        second = first;
        first = r;
    } else {
        second = r;
    }
}

}  // namespace

bool findBoundaryCrossings(const Network& net, double px, double py, double bearing, int32_t& t, int16_t& s,
                           ExitRecord& first, ExitRecord& second) {
    // The section line runs a quarter turn clockwise of the bearing.
    const double direction = normalisedBearing(bearing + std::numbers::pi / 2);
    first = ExitRecord{};
    second = ExitRecord{};
    const int32_t t0 = t;
    const int16_t s0 = s;
    int64_t steps = 0;
    double hx, hy, d;
    // Each pass tests side s of t and moves to the side after it; when that side is inner, the
    // turn about its start vertex, the end of side s, reaches the next boundary side.
    do {
        if (++steps > net.stepLimit()) {
            t = 0;
            s = 0;
            break;
        }
        if (crossSide(net, t, s, px, py, direction, hx, hy, d)) keepCrossing(first, second, t, s, hx, hy, d);
        const int16_t after = nextSide(s);
        s = after;
        if (net.neighbour(t, after) != 0) rotateToBoundarySide(net, t, s);
    } while ((first.next == 0 || second.next == 0) && t != 0 && !(t == t0 && s == s0));
    if (t == 0) {
        // The boundary could not be walked round: scan every triangle.
        first.next = second.next = 0;
        for (int32_t u = 1; u <= net.triangleCount && (first.next == 0 || second.next == 0); ++u)
            for (int16_t k = 1; k <= 3; ++k)
                if (net.neighbour(u, k) == 0 && crossSide(net, u, k, px, py, direction, hx, hy, d))
                    keepCrossing(first, second, u, k, hx, hy, d);
    }
    return first.next != 0 && second.next != 0;
}

void sectionAllFlaggedTriangles(const Network& net, SectionState& section, double px, double py, double direction) {
    double hx, hy, d;
    // Every side of every flagged triangle is tested separately, with no walk, so the cost follows
    // triangleCount and not the line's length.
    for (int32_t t = 1; t <= net.triangleCount; ++t) {
        if (!net.flagged(t)) continue;
        for (int16_t k = 1; k <= 3; ++k)
            if (crossSide(net, t, k, px, py, direction, hx, hy, d)) recordOn(net, section, t, k, hx, hy, d);
    }
}

bool fanExits(const Network& net, SectionState& section, int32_t t0, int32_t p, double px, double py,
              double direction, double beyond, bool recordVertex, FanExit& ahead, FanExit& behind) {
    // With recordVertex false, pRecorded starts true and p is never added.
    bool pRecorded = !recordVertex;
    const auto visit = [&](int32_t u) {
        int16_t v = 0;
        // A triangle without p among its corners ends the fan walk with false.
        for (int16_t k = 1; k <= 3 && v == 0; ++k)
            if (net.vertex(u, k) == p) v = k;
        if (v == 0) return false;
        if (!pRecorded && net.flagged(u)) {  // the start point itself lies on the section
            addSectionHit(net, section, 0, px, py, u, v, 0, 0);
            pRecorded = true;
        }
        // Side nextSide(v) runs between the two other vertices, which makes it the side of u
        // opposite p.
        const int16_t opposite = nextSide(v);
        double hx, hy, d;
        // Only crossings more than 0.0005 past beyond count, so with beyond 0 one at 0.0003 is
        // ignored; the first found on each hand is kept.
        if (crossSide(net, u, opposite, px, py, direction, hx, hy, d) && std::fabs(d) > beyond + 0.0005) {
            FanExit& e = d > 0 ? ahead : behind;
            if (e.t == 0) e = {u, opposite, hx, hy, d};
        }
        return true;
    };
    if (!visit(t0)) return false;
    // Turn one way about p, then (when the first way met the boundary) the other.
    for (int way = 0; way < 2; ++way) {
        int32_t previous = t0, u = 0;
        // Way 0 leaves t0 through the side that starts at p and way 1 through the side that ends
        // at p, so the two ways turn in opposite senses.
        for (int16_t k = 1; k <= 3 && u == 0; ++k) {
            const bool touches = net.vertex(t0, k) == p || net.vertex(t0, nextSide(k)) == p;
            if (touches && (way == 0) == (net.vertex(t0, k) == p)) u = net.neighbour(t0, k);
        }
        int64_t steps = 0;
        while (u != 0 && u != t0 && (ahead.t == 0 || behind.t == 0)) {
            // A neighbour that does not link back, a triangle without p, or the step bound ends
            // the whole call with false.
            if (++steps > net.stepLimit() || net.sideFacing(u, previous) == 0 || !visit(u)) return false;
            int32_t next = 0;
            // Of u's two sides touching p, the one not facing the triangle just left leads on; u 0
            // means the boundary was reached.
            for (int16_t k = 1; k <= 3; ++k) {
                const int32_t n = net.neighbour(u, k);
                const bool touches = net.vertex(u, k) == p || net.vertex(u, nextSide(k)) == p;
                if (touches && n != previous) next = n;
            }
            previous = u;
            u = next;
        }
        if (u == t0 || (ahead.t != 0 && behind.t != 0)) break;
    }
    return true;
}

namespace {

// The exit through side `side` of `from` into its neighbour.
void exitThrough(const Network& net, SectionState& section, ExitRecord& e, int32_t from, int16_t side, double hx,
                 double hy, double d) {
    e.fromTriangle = from;
    e.fromSide = side;
    e.next = net.neighbour(from, side);
    // On the boundary the crossing is recorded at once when from is flagged, and e keeps next 0
    // and its default position.
    if (e.next == 0) {
        recordOn(net, section, from, side, hx, hy, d);  // the line leaves the model here
        return;
    }
    // backSide 0 marks a neighbour that does not link back to from.
    e.backSide = net.sideFacing(e.next, from);
    e.x = hx;
    e.y = hy;
    e.distance = d;
}

}  // namespace

bool exitsFromStartTriangle(const Network& net, SectionState& section, double px, double py, double direction,
                            int32_t t, ExitRecord& first, ExitRecord& second) {
    first = ExitRecord{};
    second = ExitRecord{};
    int32_t p = 0;
    for (int v = 1; v <= 3 && p == 0; ++v) {
        const int32_t q = net.vertex(t, v);
        // The start point counts as a vertex when it matches a corner of t within
        // geomcalc::FNEQUALS in both coordinates.
        if (q != 0 && geomcalc::FNEQUALS(px, net.X[q]) && geomcalc::FNEQUALS(py, net.Y[q])) p = q;
    }
    if (p != 0) {
        // On a vertex: leave through the sides opposite it in the triangles
        // about it that the line passes through.
        FanExit ahead, behind;
        if (!fanExits(net, section, t, p, px, py, direction, 0, true, ahead, behind)) return false;
        // The exit behind fills first and the exit ahead fills second.
        if (behind.t) exitThrough(net, section, first, behind.t, behind.side, behind.x, behind.y, behind.d);
        if (ahead.t) exitThrough(net, section, second, ahead.t, ahead.side, ahead.x, ahead.y, ahead.d);
        return true;
    }
    double hx, hy, d;
    bool firstTaken = false;
    // Off a vertex, the first two crossed sides in side order 1 to 3 fill first and then second,
    // whatever their distances.
    for (int16_t s = 1; s <= 3; ++s) {
        if (!crossSide(net, t, s, px, py, direction, hx, hy, d)) continue;
        exitThrough(net, section, firstTaken ? second : first, t, s, hx, hy, d);
        if (firstTaken) break;
        firstTaken = true;
    }
    return true;
}

}  // namespace DTM_TRIANGLE
