// Where one horizontal element of a 6- to 11-dimension string ends and the
// next begins: each point is checked against the last element (position and
// bearing within the settings' tolerances); a point off it tries a changed
// radius and then a transition before it opens a new element.
#include <cmath>
#include <numbers>

#include "MossConversionSteps.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "geomcalc.h"
#include "sectlin2.h"

namespace ThreeDRend {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Bearings compared as directions: a whole turn apart is no difference.
double bearingDifference(double a, double b) {
    // Example: 0.1 and 2π − 0.1 differ by 2π − 0.2 after fmod, more than half a turn, so the
    // result is 0.2.
    double d = std::fmod(std::fabs(a - b), TwoPi);
    return d > TwoPi / 2 ? TwoPi - d : d;
}

struct Located {
    bool found = false;
    bool matches = false;
};

// Looks up the position and bearing that element `element` gives at chainage c; found is the
// lookup's ok flag, and matches needs both coordinates and the bearing within tolerance.
Located locate(const ConversionState& s, int32_t element, double c, const MossPoint& p, double b) {
    double px = 0, py = 0, pb = 0, radius = 0;
    bool ok = false;
    STRINGs::pointOnStringElement(c, element, s.request.slot, px, py, pb, radius, ok);
    Located r;
    r.found = ok;
    // A negative tolerance never matches.
    r.matches = ok && std::fabs(px - p.x) <= s.settings.sensitivityCoords &&
                std::fabs(py - p.y) <= s.settings.sensitivityCoords &&
                bearingDifference(pb, b) <= s.settings.sensitivityBearing;
    return r;
}

bool equals(double a, double b) { return geomcalc::FNEQUALS(a, b) != 0; }

}  // namespace

// Whatever the tests find, the point is written at the end as the start of element count, after
// count has been raised when an element opens.
void detectMStringElement(ConversionState& s, const MossPoint& p, const MossString6Point& d) {
    const int slot = s.request.slot;
    auto& t = DesignStrings::table();
    auto& h = t.horizontal;
    auto& count = t.horizontalElementCount[size_t(slot)];
    const double c = d.chainage, b = d.bearing, r = d.radius;
    int32_t n = count;

    const Located first = locate(s, n, c, p, b);
    if (first.found) {
        s.onTransition = false;
        if (!first.matches) {
            // When elements n − 1 and n share a nonzero radius, the point's radius is tried on
            // element n; R0 is kept to put back on failure.
            const double R0 = h.sRad(slot, n);
            bool found = false;
            if (n >= 2 && h.sRad(slot, n) != 0 && equals(h.sRad(slot, n), h.sRad(slot, n - 1))) {
                h.sRad(slot, n) = r;
                const Located again = locate(s, n, c, p, b);
                found = again.found && again.matches;
                if (found) s.radiusChanged = true;
            }
            if (!found) {
                h.sRad(slot, n) = R0;
                // A transition is tried only when either radius is a curve and the two differ.
                const bool curve = (r != 0 && std::fabs(r) < 1000000000) || R0 != 0;
                if (curve && !equals(R0, r)) {
                    // Saved so that a spiral that still misses the point can be undone.
                    const double e0 = h.eOrigin(slot, n), n0 = h.nOrigin(slot, n), b0 = h.Borigin(slot, n);
                    h.chainOrigin(slot, n) = h.chainStart(slot, n);
                    double co = h.chainOrigin(slot, n), eo = e0, no = n0, bo = b0;
                    double rad = h.sRad(slot, n), rl = h.sRL(slot, n);
                    // The spiral is fitted on copies that then become element n's origin, radius
                    // and sRL.
                    sectlin2::calcTransitionSpiral(co, eo, no, bo, rad, rl, c, p.x, p.y, b, r, 0);
                    h.chainOrigin(slot, n) = co;
                    h.eOrigin(slot, n) = eo;
                    h.nOrigin(slot, n) = no;
                    h.Borigin(slot, n) = bo;
                    h.sRad(slot, n) = rad;
                    h.sRL(slot, n) = rl;
                    if (h.upper() < n + 1) h.growTo(n + 10);
                    h.sRad(slot, n + 1) = r;
                    // count is n + 1 only while element n is checked, then goes back to n.
                    count = n + 1;
                    const Located fitted = locate(s, n, c, p, b);
                    count = n;
                    if (fitted.found && fitted.matches) {
                        s.onTransition = true;
                        // When the previous element has the same origin chainage and an sRL within
                        // 0.005, count drops to n − 1, so the opening test works from that
                        // element.
                        if (n >= 2 && equals(h.chainOrigin(slot, n - 1), h.chainOrigin(slot, n)) &&
                            geomcalc::FNEQUALS2(h.sRL(slot, n), h.sRL(slot, n - 1), 0.005))
                            count = n - 1;
                    } else {
                        h.chainOrigin(slot, n) = h.chainStart(slot, n);
                        h.eOrigin(slot, n) = e0;
                        h.nOrigin(slot, n) = n0;
                        h.Borigin(slot, n) = b0;
                        h.sRL(slot, n) = 0;
                    }
                }
            }
        }
    }

    // The point's radius, with values above 999999 kept as 0.
    const double R = r > 999999 ? 0 : r;
    n = count;
    // The first rule that holds decides; fewer than two elements always opens one.
    bool opens = false;
    if (n < 2) {
        opens = true;
    } else if (s.radiusChanged) {
        opens = true;
        s.radiusChanged = false;
    } else if (h.sRL(slot, n) != 0) {
        opens = true;
    } else if (h.sRL(slot, n - 1) != 0 && !s.onTransition) {
        opens = true;
    } else if (h.sRL(slot, n) == 0 && s.onTransition) {
        opens = true;
    } else if (!(equals(h.sRad(slot, n - 1), h.sRad(slot, n)) && equals(h.sRad(slot, n), R))) {
        s.radiusChanged = true;
        opens = true;
    }
    // With no opening, element n's start moves to this point.
    if (opens) count = n + 1;
    const int32_t m = count;
    ensureElement(m);
    h.chainStart(slot, m) = h.chainOrigin(slot, m) = c;
    h.eOrigin(slot, m) = p.x;
    h.nOrigin(slot, m) = p.y;
    h.Borigin(slot, m) = b;
    h.sRad(slot, m) = R;
    h.sRL(slot, m) = 0;
}

}  // namespace ThreeDRend
