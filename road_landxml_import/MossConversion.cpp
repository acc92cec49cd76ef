/*
 * Converts one string of the loaded MOSS tables into a design string slot, reporting any error it
 * raises. convert first prepares the slot, reusing the named string or taking a free one and
 * resetting counts by the keep flags, then walks the string's points in order. Each point opens
 * element 1, adds an element from its 12-dimension detail, goes through element detection, or adds
 * a coordinate step, and then feeds the vertical steps.
 */
#include "MossConversion.h"

#include <cmath>
#include <numbers>

#include "Errors.h"
#include "LIB_API.h"
#include "LIB_WND.h"
#include "MossConversionSteps.h"
#include "NstReader.h"
#include "ProgramSettings.h"
#include "JobSettings.h"
#include "RtNumber.h"
#include "STRINGs.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "TransitionGeometry.h"
#include "geomcalc.h"

namespace ThreeDRend {

namespace {

using DesignStrings::table;

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2;
constexpr double TwoPi = 2 * std::numbers::pi;

// A missing key reads as "Not Found", whose leading number is 0, so it takes the default; a
// negative sensitivity is kept.
ConversionSettings readSettings() {
    ConversionSettings s;
    const std::string ini = kvr::ProgramFolder + "kvr.ini";
    s.roundRadius = LIB_API::getIniInt("moss extract", "round radius", ini, 1) != 0;
    const auto number = [&](const char* section, const char* key) {
        return kvr::rt::Val(LIB_API::getIniString(section, key, ini, "Not Found", 1024));
    };
    s.radiusRounding = number("moss extract", "radius rounding");
    // Zero, negative and NaN all fall back to 10, since only a positive number passes.
    if (!(s.radiusRounding > 0)) s.radiusRounding = 10;
    s.sensitivityCoords = number("horizontal alignment", "Sensitivity.Coords");
    if (s.sensitivityCoords == 0) s.sensitivityCoords = 0.0018;
    s.sensitivityBearing = number("horizontal alignment", "Sensitivity.Bearing");
    if (s.sensitivityBearing == 0) s.sensitivityBearing = 0.00001;
    return s;
}

// Bearing of a coordinate-string step.
double stepBearing(double dE, double dN) {
    // Bearings run clockwise from north: dE 1, dN 1 gives atan(1) − π + π = π/4; dE 1, dN 0 gives
    // π/2, and so does a zero step.
    double B;
    if (dN == 0 && dE >= 0) B = HalfPi;
    else if (dN == 0) B = 1.5 * Pi;
    else {
        B = std::atan(dE / dN) - Pi;
        if (dN > 0) B += Pi;
    }
    return geomcalc::turnsDown(geomcalc::turnsUp(B, TwoPi), TwoPi);
}

// Without a given slot, a request that keeps data first looks for a design string of this name
// with trailing spaces cut (all spaces become an empty name); otherwise a free slot is taken and
// cleared, and having none raises.
void prepareSlot(ConversionState& s, const std::string& name) {
    auto& r = s.request;
    auto& t = table();
    if (r.slot < 0 && (r.keepOtherData || r.keepAlignments)) {
        bool ok = false;
        int error = 0;
        int slot = -1;
        NEWSTRNG::readDesignString(kvr::JobFolder, name.substr(0, name.find_last_not_of(' ') + 1), false, 1, slot, ok, error);
        if (ok) r.slot = slot;
    }
    if (r.slot < 0) {
        r.slot = STRINGs::allocateString();
        if (r.slot < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange, "No free design string slot");
        STRINGs::clearString(r.slot);
    }
    DesignStrings::checkSlot(r.slot);
    const size_t k = size_t(r.slot);
    t.stringFileDate[k].reset();
    t.stringAlignmentOnly[k] = false;
    if (!r.keepAlignments) {
        t.horizontalElementCount[k] = 0;
        t.leftVerticalCount[k] = 0;
    }
    if (!r.keepOtherData) {
        t.rightVerticalCount[k] = 0;
        t.vapCount[k] = 0;
        t.vapLowRail[k] = false;
        for (auto& g : t.cross) g.count[k] = 0;
        t.lineFileName[k].clear();
        t.dosXfallCount[k] = t.dosOffsetCount[k] = t.dosLeftVergeCount[k] = t.dosRightVergeCount[k] = 0;
    }
    t.stringInUse[k] = true;
    t.stringName[k] = name;
}

// The first point opens element 1; false when the user cancels the start chainage.
bool firstElement(ConversionState& s, const std::string& name, const MossPoint& p, const MossString6Point* m,
                  const MossString12Point* g) {
    const int slot = s.request.slot;
    auto& h = table().horizontal;
    ensureElement(1);
    h.eOrigin(slot, 1) = p.x;
    h.nOrigin(slot, 1) = p.y;
    // A point with detail gives chainage, bearing and radius; a plain point asks for the start
    // chainage, and cancelling stops the conversion.
    if (g || m) {
        const double c = g ? g->chainage : m->chainage;
        h.chainStart(slot, 1) = c;
        h.chainOrigin(slot, 1) = c;
        h.Borigin(slot, 1) = g ? g->bearing : m->bearing;
        h.sRad(slot, 1) = g ? g->radius : m->radius;
    } else {
        int16_t ok = 0;
        const double start = LIB_WND::inputNumber("Initial Chainage for string " + name, "Export MOSS string",
                                                  kvr::rt::Variant(0.0), false, ok);
        if (!ok) return false;
        h.chainStart(slot, 1) = start;
        h.chainOrigin(slot, 1) = start;
        h.sRad(slot, 1) = 0;
    }
    if (h.sRad(slot, 1) > 999999) h.sRad(slot, 1) = 0;
    h.sRL(slot, 1) = 0;
    table().horizontalElementCount[size_t(slot)] = 1;
    return true;
}

// Adds one horizontal element to the string in `slot`; its number.
int32_t appendElement(int slot) {
    // The table grows before the count is raised, so the count is raised only once the element
    // exists.
    auto& n = table().horizontalElementCount[size_t(slot)];
    const int32_t m = n + 1;
    ensureElement(m);
    n = m;
    return m;
}

void gStringPoint(ConversionState& s, const MossPoint& p, const MossString12Point& d) {
    // Only types P, T, C and S add an element; an empty type reads as a blank and is skipped.
    const char type = d.horizontalType.empty() ? ' ' : d.horizontalType[0];
    if (type != 'P' && type != 'T' && type != 'C' && type != 'S') return;
    const int slot = s.request.slot;
    const int32_t m = appendElement(slot);
    auto& h = table().horizontal;
    h.chainStart(slot, m) = h.chainOrigin(slot, m) = d.chainage;
    h.eOrigin(slot, m) = p.x;
    h.nOrigin(slot, m) = p.y;
    h.Borigin(slot, m) = d.bearing;
    h.sRad(slot, m) = d.radius > 999999 ? 0 : d.radius;
    h.sRL(slot, m) = 0;
    // An S element then goes through calcTransitionGeometry.
    if (type == 'S') NEWSTRNG::calcTransitionGeometry(slot, m, false);
}

// The step from the previous point sets that element's bearing and this one's chainage: from (0,
// 0) at 100 to (3, 4), m starts at 105.
void coordinatePoint(ConversionState& s, const MossPoint& p) {
    const int slot = s.request.slot;
    const int32_t m = appendElement(slot);
    auto& h = table().horizontal;
    h.eOrigin(slot, m) = p.x;
    h.nOrigin(slot, m) = p.y;
    const double dE = h.eOrigin(slot, m) - h.eOrigin(slot, m - 1);
    const double dN = h.nOrigin(slot, m) - h.nOrigin(slot, m - 1);
    h.Borigin(slot, m - 1) = stepBearing(dE, dN);
    h.sRad(slot, m) = 0;
    h.sRL(slot, m) = 0;
    h.chainStart(slot, m) = h.chainStart(slot, m - 1) + std::sqrt(dE * dE + dN * dN);
    h.chainOrigin(slot, m) = h.chainStart(slot, m);
}

bool convert(ConversionState& s) {
    auto& tables = mossTables();
    auto& r = s.request;
    // An index outside 1 to stringCount raises, and convertMossStrings reports it and returns
    // false.
    if (r.mossIndex < 1 || r.mossIndex > tables.stringCount) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const MossStringEntry entry = tables.strings[size_t(r.mossIndex)];
    s.dimension = entry.dimension;
    if (s.dimension <= 11) s.settings = readSettings();
    prepareSlot(s, entry.label);
    if (!r.doHorizontal && !r.doVertical) return true;
    const int slot = r.slot;
    // The walk stops at lastIndex, at pointCount, or at the first point labelled for another
    // string; a firstIndex below 1 reads nothing.
    for (int32_t i = entry.firstIndex; i >= 1 && i <= entry.lastIndex && i <= tables.pointCount; ++i) {
        const MossPoint& p = tables.points[size_t(i)];
        if (p.stringLabel != entry.label) break;
        const MossString12Point* g = nullptr;
        const MossString6Point* m = nullptr;
        if (s.dimension == 12 && p.detailIndex >= 1 && p.detailIndex <= tables.string12Count)
            g = &tables.string12Points.at(p.detailIndex);
        else if (s.dimension >= 6 && s.dimension <= 11 && p.detailIndex >= 1 && p.detailIndex <= tables.string6Count)
            m = &tables.string6Points.at(p.detailIndex);
        // A 6- to 12-dimension point without its detail record cannot be placed.
        if (s.dimension >= 6 && !g && !m) continue;
        if (r.doHorizontal) {
            auto& n = table().horizontalElementCount[size_t(slot)];
            if (n == 0) {
                if (!firstElement(s, entry.label, p, m, g)) return false;
            } else if (g) {
                gStringPoint(s, p, *g);
            } else if (m) {
                detectMStringElement(s, p, *m);
            } else {
                coordinatePoint(s, p);
            }
        }
        if (r.doVertical) {
            const int32_t n = table().horizontalElementCount[size_t(slot)];
            // Vertical chainage comes from the point's detail, else the start of the last
            // horizontal element, else from where the point falls on the string.
            double chainage = 0;
            if (g) chainage = g->chainage;
            else if (m) chainage = m->chainage;
            else if (r.doHorizontal && n > 0) chainage = table().horizontal.chainStart(slot, n);
            else {
                double offset = 0;
                STRINGs::elementOfPoint(slot, p.x, p.y, chainage, offset);
            }
            // A vertical step that returns false ends the conversion with false.
            if (!verticalStep(s, p, chainage, g)) return false;
        }
    }
    const int32_t n = table().horizontalElementCount[size_t(slot)];
    if (r.doHorizontal && n >= 2) {
        // A coordinate string's last element has no following step, so it takes the bearing of the
        // one before it.
        if (s.dimension < 6) table().horizontal.Borigin(slot, n) = table().horizontal.Borigin(slot, n - 1);
        if (r.doVertical) verticalFinish(s);
    }
    return true;
}

}  // namespace

// The first element makes room for 100; later growth leaves 10 to spare beyond m.
void ensureElement(int32_t m) {
    auto& h = table().horizontal;
    if (m == 1 && h.upper() < 1) h.growTo(100);
    if (m > h.upper()) h.growTo(m + 10);
}

bool convertMossStrings(ConversionRequest& request) {
    ConversionState state{request, 0, {}, false, false, {}};
    // Any error raised during the conversion is caught here, reported under one heading, and turns
    // into false.
    try {
        return convert(state);
    } catch (...) {
        Errors::HandleError("Converting Moss to KVR", Errors::pendingFromCurrentException());
        return false;
    }
}

}  // namespace ThreeDRend
