#include "More_CAD_Routines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "MATHSLIB.h"
#include "Mod_DWG.h"
#include "cogoPoint.h"

namespace More_CAD_Routines {

void PolarPoint(double x0, double y0, double angle, double dist, double& outX, double& outY) {
    double dx, dy;
    if (angle == 0.0) dx = dist;
    else if (angle == Pi) dx = -dist;
    else dx = std::cos(angle) * dist;
    if (angle == HalfPi) dy = dist;
    else if (angle == ThreeHalfPi) dy = -dist;
    else dy = std::sin(angle) * dist;
    outX = x0 + dx;
    outY = y0 + dy;
}

void AngleDistance(double x1, double y1, double x2, double y2, double& outAngle, double& outDist) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        outAngle = dy >= 0 ? HalfPi : ThreeHalfPi;
    } else {
        double a = std::atan(dy / dx);
        if (dx < 0) a -= Pi;
        if (a < 0) a += TwoPi;
        outAngle = a;
    }
    outDist = MATHSLIB::safeSqr(dx * dx + dy * dy);
}

double ArcStepForSize(const ArcRangeTable* table, double size) {
    if (!table) return 10;
    for (const ArcRange& r : *table)
        if (r.from <= size && size < r.to) return r.step;
    return 10;
}

namespace {

void append(std::vector<ArcPoint>& points, int32_t& count, double x, double y) {
    ++count;
    if (size_t(count) >= points.size()) points.resize(size_t(count) + 10);
    points[size_t(count)] = {x, y, 0};
}

// Whether the text holds a space, eight bytes at a time (a byte equal to
// ' ' gives 0 after the xor, and the word then has a zero byte).
bool hasSpace(std::string_view text) {
    constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL, Spaces = Ones * ' ';
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        w ^= Spaces;
        if ((w - Ones) & ~w & Highs) return true;
    }
    for (; i < text.size(); ++i)
        if (text[i] == ' ') return true;
    return false;
}

}  // namespace

void BulgeSegmentPoints(double x1, double y1, double x2, double y2, double bulge, const ArcRangeTable* table,
                        std::vector<ArcPoint>& points, int32_t& count, kvr::ui::KVR_Progometer* progress) {
    // Coordinate units throughout (scale mode 0): the points are to lie on
    // the circle through the drawing's own points whatever the job's scale.
    double b = 0, d = 0;
    MATHSLIB::calcBearingDistance(x1, y1, x2, y2, b, d, 0);
    const double h = d / 2 * bulge;
    auto straight = [&] {
        append(points, count, x1, y1);
        append(points, count, x2, y2);
    };
    if (!(std::abs(h) > 0.001) || !std::isfinite(h)) return straight();
    double mx, my, tx, ty;
    MATHSLIB::calcPolarPoint(x1, y1, b, d / 2, mx, my, 0);
    const double p = bulge >= 0 ? b + HalfPi : b - HalfPi;
    MATHSLIB::calcPolarPoint(mx, my, p, std::abs(h), tx, ty, 0);
    double cx = 0, cy = 0, r = 0;
    // Nearly collinear points give no circle: the segment stays straight.
    if (!MATHSLIB::calcCircleCentre(x1, y1, tx, ty, x2, y2, cx, cy, r) || !(r > 0)) return straight();
    double s = 0, e = 0, unused = 0;
    MATHSLIB::calcBearingDistance(cx, cy, x1, y1, s, unused, 0);
    MATHSLIB::calcBearingDistance(cx, cy, x2, y2, e, unused, 0);
    const double size = std::max(r, r * MATHSLIB::angleDifference(s, e));
    const double stepLength = ArcStepForSize(table, size);
    double angularStep = stepLength / r;
    if (!(angularStep > 0) || !std::isfinite(angularStep)) return straight();
    if (bulge > 0) std::swap(s, e);
    double sweep = e - s;
    if (sweep <= 0) sweep += TwoPi;
    angularStep = std::max(angularStep, sweep / MaxArcSegmentSteps);
    // The walk runs clockwise from s to e; a positive bulge's run is turned
    // round so that it goes from point 1 to point 2.
    const int32_t first = count + 1;
    const size_t n = cogoPoint(cx, cy, 0).walkCircle(
        s, e, angularStep, r, [&](double x, double y) { append(points, count, x, y); }, progress, 0);
    if (n == 0) return straight();
    if (bulge > 0) std::reverse(points.begin() + first, points.begin() + count + 1);
}

void FeatureLabelInto(const Mod_DWG& entity, std::string_view kind, std::string& label) {
    switch (entity.ImportFeatureLabel) {
    case 0: {
        // Written into the buffer at its final size: the caller keeps it
        // from label to label, so that its room is reused.
        const std::string_view k = kind.empty() ? std::string_view(entity.KeyType.str()) : kind;
        const std::string& h = entity.Handle();
        label.reserve(5 + k.size() + h.size() + 3);  // room for "/ST" after it
        label.resize(5 + k.size() + h.size());
        char* p = label.data();
        std::memcpy(p, "CAD_", 4);
        std::memcpy(p + 4, k.data(), k.size());
        p[4 + k.size()] = '_';
        std::memcpy(p + 5 + k.size(), h.data(), h.size());
        break;
    }
    case 1: label = entity.Handle(); break;
    case 2: label = entity.p_LayerName; break;
    case 3: label = entity.p_Linetype; break;
    default: label.clear(); break;
    }
    if (hasSpace(label)) std::replace(label.begin(), label.end(), ' ', '_');
}

std::string FeatureLabel(const Mod_DWG& entity, const std::string& kind) {
    std::string label;
    FeatureLabelInto(entity, kind, label);
    return label;
}

}  // namespace More_CAD_Routines
