/*
 * Finds where the arcs and transitions of a design string's elements cross a straight line given
 * by a point and a bearing, and uses that to list the crossings of an element with the sides of a
 * triangle model. A transition is split at its origin into branches, each sampled in short pieces
 * whose sign changes are closed in by bisection; an arc is cut with the line as a circle.
 * curveCrossings picks between the two by the element's sRL. sectionCurveByScan puts every flagged
 * triangle side near the element through curveCrossings and appends the crossings found, in
 * chainage order and with repeats dropped.
 */
#include "DTM_LONGSECCurves.h"

#include <algorithm>
#include <cmath>

#include "DTM_TRIANGLE.h"
#include "MATHSLIB.h"
#include "SectLine.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace DTM_LONGSEC {

namespace {

using MATHSLIB::PI;
using MATHSLIB::TWO_PI;

// A crossing on a triangle side: the side's box, widened a little so that
// points computed onto a side parallel to an axis still count as on it.
constexpr double SideTolerance = 1e-6;
// Two crossings of a spiral branch this close along it are one touch.
constexpr double TouchDistance = 0.002;
// Repeated hits of the scan.
constexpr double RepeatTolerance = 0.0005;

// The element must be below the element count because its end chainage is read from row element +
// 1; element 1 is the first usable.
bool usableElement(int slot, int32_t element) {
    if (slot < 0 || slot >= DesignStrings::SlotCount) return false;
    const auto& t = DesignStrings::table();
    return t.stringInUse[size_t(slot)] && element >= 1 && element < t.horizontalElementCount[size_t(slot)];
}

// The line's offset of a point (positive to its right) and the rate at which
// the offset of the curve grows along it.
struct BranchPoint {
    // ok is false when the string geometry gave no point at c or gave a non-finite value; the
    // callers stop or skip on it.
    double c = 0, f = 0, g = 0;
    bool ok = false;
};

// Searches one spiral branch for the chainages where the curve meets the line through (px, py)
// with bearing pb. The line's direction sine and cosine are computed once when the search is
// built.
class BranchSearch {
public:
    BranchSearch(const SpiralBranch& b, double px, double py, double pb)
        : b_(b), px_(px), py_(py), sinB_(std::sin(pb)), cosB_(std::cos(pb)) {}

    // With bearings clockwise from north the line runs along (sin pb, cos pb), so f is the point's
    // offset across it and g is sin(bearing − pb), which is zero where the curve runs parallel to
    // the line.
    BranchPoint at(double c) const {
        BranchPoint p;
        p.c = c;
        double e = 0, n = 0, bearing = 0, radius = 0;
        STRINGs::pointOnStringElement(c, b_.element, b_.slot, e, n, bearing, radius, p.ok);
        p.f = (e - px_) * cosB_ - (n - py_) * sinB_;
        p.g = std::sin(bearing) * cosB_ - std::cos(bearing) * sinB_;
        p.ok = p.ok && std::isfinite(p.f) && std::isfinite(p.g);
        return p;
    }
    // The chainage in (a, b) where the value of `pick` changes sign.
    template <class Pick>
    double bisect(BranchPoint a, BranchPoint b, Pick pick) const {
        // At most 200 halvings. The loop also stops once the midpoint no longer falls strictly
        // between the ends, the limit of double precision, or when the geometry fails at the
        // midpoint.
        for (int i = 0; i < 200; ++i) {
            const double m = (a.c + b.c) / 2;
            if (m <= std::min(a.c, b.c) || m >= std::max(a.c, b.c)) break;
            const BranchPoint pm = at(m);
            if (!pm.ok) break;
            if (pick(pm) == 0) return m;
            ((pick(pm) < 0) == (pick(a) < 0) ? a : b) = pm;
        }
        // Without an exact zero, the end with the smaller value of pick is returned.
        return std::fabs(pick(a)) <= std::fabs(pick(b)) ? a.c : b.c;
    }
    // Every chainage of the branch where the curve meets the line.
    bool roots(std::vector<double>& out) const {
        const auto& h = DesignStrings::table().horizontal;
        // u and v are the branch ends measured from the transition's origin chainage, so the turn
        // over the branch is (v² − u²) / 2A.
        const double A = std::fabs(h.sRL(b_.slot, b_.element)), c0 = h.chainOrigin(b_.slot, b_.element);
        const double u = b_.from - c0, v = b_.to - c0;
        // The tangent turns by s^2 / 2A from the origin; pieces of a quarter
        // radian turn at most one way and cross the line's direction at most once.
        const double turn = A > 0 ? std::fabs(v * v - u * u) / (2 * A) : 1e9;
        // Example: u = 0, v = 100, A = 5000 gives a turn of 1 radian, which makes 4 pieces; with A
        // = 500 it gives 10 radians and 40 pieces. A zero A gets the most, 4096 pieces.
        const int pieces = static_cast<int>(std::clamp(std::ceil(turn / 0.25), 4.0, 4096.0));
        const auto F = [](const BranchPoint& p) { return p.f; };
        const auto G = [](const BranchPoint& p) { return p.g; };
        BranchPoint a = at(b_.from);
        if (!a.ok) return false;
        for (int k = 1; k <= pieces; ++k) {
            const BranchPoint b = at(k == pieces ? b_.to : b_.from + (b_.to - b_.from) * k / pieces);
            if (!b.ok) return false;
            // A root that falls exactly on a piece boundary is recorded when that boundary starts
            // the next piece. The final end has no next piece, so the check on the last piece
            // records it.
            if (a.f == 0) {
                out.push_back(a.c);
            } else if ((a.f < 0) != (b.f < 0) && b.f != 0) {
                out.push_back(bisect(a, b, F));
            } else if (b.f != 0 && (a.g < 0) != (b.g < 0)) {
                // The curve turns back towards the line inside the piece.
                const double cm = bisect(a, b, G);
                const BranchPoint m = at(cm);
                if (m.ok && m.f == 0) {
                    out.push_back(cm);
                } else if (m.ok && (m.f < 0) != (a.f < 0)) {
                    out.push_back(bisect(a, m, F));
                    out.push_back(bisect(m, b, F));
                }
            }
            // Any failed sample makes the whole branch give no roots (false), rather than only
            // some of them.
            if (k == pieces && b.f == 0) out.push_back(b.c);
            a = b;
        }
        return true;
    }
    // The point of the line nearest the curve point at c.
    BranchCrossing crossing(double c) const {
        double e = 0, n = 0, bearing = 0, radius = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(c, b_.element, b_.slot, e, n, bearing, radius, ok);
        // t is the curve point's distance along the line from (px, py). The crossing returned is
        // the foot of the perpendicular on the line, with |t| and the chainage.
        const double t = (e - px_) * sinB_ + (n - py_) * cosB_;
        return {px_ + t * sinB_, py_ + t * cosB_, std::fabs(t), c};
    }

private:
    SpiralBranch b_;
    double px_, py_, sinB_, cosB_;
};

bool inSideBox(double ax, double ay, double bx, double by, double x, double y) {
    return geomcalc::FNINBOX2(ax, ay, bx, by, x, y, SideTolerance) != 0;
}

}  // namespace

int spiralBranchCrossings(const SpiralBranch& branch, double px, double py, double pb,
                          std::array<BranchCrossing, 2>& out) {
    // Bad input gives 0: an unusable element, a branch of zero length, or a non-finite point or
    // bearing.
    if (!usableElement(branch.slot, branch.element) || !(std::fabs(branch.to - branch.from) > 0) ||
        !std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pb))
        return 0;
    const BranchSearch search(branch, px, py, pb);
    std::vector<double> roots;
    if (!search.roots(roots)) return 0;
    // Along the branch, from its near end to its far end.
    std::sort(roots.begin(), roots.end());
    // Roots are put in order from `from` towards `to`, and to runs backwards when the branch does.
    // Example: roots 40 and 10 on a branch from 50 to 0 come out as 40, then 10.
    if (branch.to < branch.from) std::reverse(roots.begin(), roots.end());
    int count = 0;
    for (double c : roots) {
        // A root within TouchDistance of the last kept one is the same touch. It is skipped before
        // the count test, so only two distinct crossings are ever kept.
        if (count > 0 && std::fabs(c - out[size_t(count - 1)].chainage) < TouchDistance) continue;
        if (count == 2) break;
        out[size_t(count++)] = search.crossing(c);
    }
    return count;
}

int transitionCrossings(int slot, int32_t element, double px, double py, double pb,
                        std::array<CurveCandidate, 4>& out) {
    if (!usableElement(slot, element)) return 0;
    const auto& h = DesignStrings::table().horizontal;
    if (h.sRL(slot, element) == 0) return 0;
    const double chS = h.chainStart(slot, element), chE = h.chainStart(slot, element + 1);
    const double c0 = h.chainOrigin(slot, element);
    if (!(chE > chS)) return 0;
    std::vector<SpiralBranch> branches;
    // Each branch starts at its end nearer the origin, so along it the tangent turns only one way.
    // An origin inside the element gives two branches running out to each end. An origin at or
    // past the end gives one branch run backwards from chE.
    if (chS < c0 && c0 < chE) {
        branches.push_back({slot, element, c0, chS});
        branches.push_back({slot, element, c0, chE});
    } else if (c0 >= chE) {
        branches.push_back({slot, element, chE, chS});
    } else {
        branches.push_back({slot, element, chS, chE});
    }
    std::vector<CurveCandidate> found;
    for (const SpiralBranch& b : branches) {
        std::array<BranchCrossing, 2> k;
        const int n = spiralBranchCrossings(b, px, py, pb, k);
        for (int m = 0; m < n; ++m) found.push_back({k[size_t(m)].x, k[size_t(m)].y, k[size_t(m)].chainage});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CurveCandidate& a, const CurveCandidate& b) { return a.chainage < b.chainage; });
    const int n = static_cast<int>(std::min<size_t>(found.size(), 4));
    for (int m = 0; m < n; ++m) out[size_t(m)] = found[size_t(m)];
    return n;
}

// A negative radius puts the centre a quarter turn left of the origin bearing. A positive one puts
// it three quarters back, which is a quarter turn right. A negative result is brought back up by
// one 2π.
void arcCentre(int slot, int32_t element, double& cx, double& cy) {
    const auto& h = DesignStrings::table().horizontal;
    const double R = h.sRad(slot, element);
    double cb = R < 0 ? h.Borigin(slot, element) - PI / 2 : h.Borigin(slot, element) - 3 * PI / 2;
    if (cb < 0) cb += TWO_PI;
    MATHSLIB::calcPolarPoint(h.eOrigin(slot, element), h.nOrigin(slot, element), cb, std::fabs(R), cx, cy, 2);
}

// Gives up to two crossings of the line with an arc element, in order along the line from (px,
// py). Transitions and straights give 0.
int arcCrossings(int slot, int32_t element, double px, double py, double pb, std::array<CurveCandidate, 2>& out) {
    if (!usableElement(slot, element)) return 0;
    const auto& h = DesignStrings::table().horizontal;
    const double R = h.sRad(slot, element);
    if (h.sRL(slot, element) != 0 || R == 0 || !std::isfinite(R)) return 0;
    const double chS = h.chainStart(slot, element), chE = h.chainStart(slot, element + 1);
    if (!(chE > chS)) return 0;
    const double sE = h.eOrigin(slot, element), sN = h.nOrigin(slot, element), B0 = h.Borigin(slot, element);
    double cx = 0, cy = 0;
    arcCentre(slot, element, cx, cy);
    // The radius is a ground length: on the plan the arc's circle has the
    // radius times the string scale factor, as the arc's points have.
    const double planRadius = std::fabs(R) * MATHSLIB::scaleFactorOf(2);
    double e[2] = {}, n[2] = {};
    // Coordinates are taken relative to the arc's origin. This matches chainageOffsetOnElement
    // below, which is given the origin as (0, 0), and the results are moved back before storing.
    if (!SectLine::intersectBearingLineCircle(px - sE, py - sN, pb, cx - sE, cy - sN, planRadius, e[0], n[0], e[1],
                                              n[1]))
        return 0;
    // In order along the line; those beyond the arc's end are not on it.
    const double sinB = std::sin(pb), cosB = std::cos(pb);
    const auto along = [&](int m) { return (e[m] - (px - sE)) * sinB + (n[m] - (py - sN)) * cosB; };
    // first is whichever of the two intersections lies nearer the start of the line, so the output
    // runs along it.
    const int first = along(0) > along(1) ? 1 : 0;
    int count = 0;
    for (int m : {first, 1 - first}) {
        if (!std::isfinite(e[m]) || !std::isfinite(n[m])) continue;
        double c = 0, o = 0, r = 0, b = 0;
        bool found = false;
        SectLine::chainageOffsetOnElement(0, 0, 0, B0, R, 0, e[m], n[m], 0, 0, c, o, r, b, found);
        // c is the chainage from the arc's origin. A value past the arc's length, chE − chS, falls
        // on the circle but not on the arc.
        if (!std::isfinite(c) || c > chE - chS) continue;
        out[size_t(count++)] = {e[m] + sE, n[m] + sN, chS + c};
    }
    return count;
}

// Transitions give up to four crossings and arcs up to two; unused slots of out are left
// untouched.
int curveCrossings(int slot, int32_t element, double px, double py, double pb, std::array<CurveCandidate, 4>& out) {
    if (!usableElement(slot, element)) return 0;
    if (DesignStrings::table().horizontal.sRL(slot, element) != 0)
        return transitionCrossings(slot, element, px, py, pb, out);
    std::array<CurveCandidate, 2> a;
    const int n = arcCrossings(slot, element, px, py, pb, a);
    std::copy(a.begin(), a.begin() + n, out.begin());
    return n;
}

void sectionCurveByScan(int slot, int32_t element, const DTM_TRIANGLE::Network& net,
                        std::vector<DTM_TRIANGLE::SectionPoint>& hits) {
    if (!usableElement(slot, element)) return;
    const auto& h = DesignStrings::table().horizontal;
    const double chS = h.chainStart(slot, element), chE = h.chainStart(slot, element + 1);
    // The range is widened by SideTolerance at both ends. The scan keeps only chainages strictly
    // inside its range, so this lets a crossing exactly on the element's start or end through.
    sectionCurveByScan(slot, element, net, hits, chS - SideTolerance, chE + SideTolerance);
}

void sectionCurveByScan(int slot, int32_t element, const DTM_TRIANGLE::Network& net,
                        std::vector<DTM_TRIANGLE::SectionPoint>& hits, double fromChainage, double toChainage) {
    if (!usableElement(slot, element)) return;
    const auto& h = DesignStrings::table().horizontal;
    const bool transition = h.sRL(slot, element) != 0;
    if (!transition && h.sRad(slot, element) == 0) return;
    const double chS = std::max(h.chainStart(slot, element), fromChainage),
                 chE = std::min(h.chainStart(slot, element + 1), toChainage);
    if (!(chE > chS)) return;
    // The element's plan box from points along it, widened by the step
    // between them (a curve strays from its chord by less than the chord).
    constexpr int Steps = 64;
    // 64 steps give 65 sample points. If any sample fails, the scan adds nothing at all.
    const double step = (chE - chS) / Steps;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int k = 0; k <= Steps; ++k) {
        double e = 0, n = 0, b = 0, r = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(chS + step * k, element, slot, e, n, b, r, ok);
        if (!ok || !std::isfinite(e) || !std::isfinite(n)) return;
        x0 = std::min(x0, e), y0 = std::min(y0, n), x1 = std::max(x1, e), y1 = std::max(y1, n);
    }
    x0 -= step, y0 -= step, x1 += step, y1 += step;

    struct Found {
        double chainage;
        DTM_TRIANGLE::SectionPoint p;
    };
    std::vector<Found> found;
    // Every flagged triangle is checked, without walking. A side shared by two flagged triangles
    // is met from both. Its two hits come out together after the sort, and the repeat test below
    // keeps one of them.
    for (int32_t t = 1; t <= net.triangleCount; ++t) {
        if (!net.flagged(t)) continue;
        for (int j = 1; j <= 3; ++j) {
            double ax, ay, bx, by;
            if (!net.sideEnds(t, j, ax, ay, bx, by)) continue;
            if (std::max(ax, bx) < x0 || std::min(ax, bx) > x1 || std::max(ay, by) < y0 || std::min(ay, by) > y1)
                continue;
            double bearing = 0, length = 0;
            MATHSLIB::calcBearingDistance(ax, ay, bx, by, bearing, length, 0);
            // A side of zero length has no bearing to cross, so it is skipped.
            if (length == 0) continue;
            std::array<CurveCandidate, 4> c;
            const int n = curveCrossings(slot, element, ax, ay, bearing, c);
            // Side j runs from vertex j to vertex j % 3 + 1; side 3, for example, runs from vertex
            // 3 back to vertex 1.
            const double za = net.Z[net.vertex(t, j)], zb = net.Z[net.vertex(t, j % 3 + 1)];
            for (int m = 0; m < n; ++m) {
                const CurveCandidate& k = c[size_t(m)];
                if (!inSideBox(ax, ay, bx, by, k.x, k.y)) continue;
                if (!(k.chainage > fromChainage && k.chainage < toChainage)) continue;
                double z = 0;
                DTM_TRIANGLE::interpolateLevelAlongLine(ax, ay, za, bx, by, zb, k.x, k.y, z);
                found.push_back({k.chainage, {k.x, k.y, z}});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.chainage < b.chainage; });
    // The first new hit is also tested against the last hit already in hits. This is what drops a
    // crossing at a joint that the previous element has already given.
    const DTM_TRIANGLE::SectionPoint* last = hits.empty() ? nullptr : &hits.back();
    std::vector<DTM_TRIANGLE::SectionPoint> add;
    for (const Found& f : found) {
        const DTM_TRIANGLE::SectionPoint* prev = add.empty() ? last : &add.back();
        if (prev && std::fabs(prev->x - f.p.x) < RepeatTolerance && std::fabs(prev->y - f.p.y) < RepeatTolerance &&
            std::fabs(prev->level - f.p.level) < RepeatTolerance)
            continue;
        add.push_back(f.p);
    }
    hits.insert(hits.end(), add.begin(), add.end());
}

}  // namespace DTM_LONGSEC
