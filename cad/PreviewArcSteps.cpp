#include "PreviewArcSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QPainterPath>
#include <QtMath>

namespace Lib_DWGImport {

namespace {

// Every value here must come out bit for bit as the painter's own: the
// expressions keep its order of operations, and this file is built without
// fused multiply-adds.
constexpr qreal Kappa = 0.5522847498;

// The parameter of a quarter-circle cubic at an angle of 0 to 90 degrees:
// two Newton steps from the angle's share of the quarter towards its
// cosine, two from there towards its sine, and their mean.
qreal tForArcAngle(qreal angle) {
    if (qFuzzyIsNull(angle)) return 0;
    if (qFuzzyCompare(angle, qreal(90))) return 1;
    const qreal radians = qDegreesToRadians(angle);
    const qreal cosAngle = qCos(radians);
    const qreal sinAngle = qSin(radians);
    qreal tc = angle / 90;
    tc -= ((((2 - 3 * Kappa) * tc + 3 * (Kappa - 1)) * tc) * tc + 1 - cosAngle) /
          (((6 - 9 * Kappa) * tc + 6 * (Kappa - 1)) * tc);
    tc -= ((((2 - 3 * Kappa) * tc + 3 * (Kappa - 1)) * tc) * tc + 1 - cosAngle) /
          (((6 - 9 * Kappa) * tc + 6 * (Kappa - 1)) * tc);
    qreal ts = tc;
    ts -= ((((3 * Kappa - 2) * ts - 6 * Kappa + 3) * ts + 3 * Kappa) * ts - sinAngle) /
          (((9 * Kappa - 6) * ts + 12 * Kappa - 6) * ts + 3 * Kappa);
    ts -= ((((3 * Kappa - 2) * ts - 6 * Kappa + 3) * ts + 3 * Kappa) * ts - sinAngle) /
          (((9 * Kappa - 6) * ts + 12 * Kappa - 6) * ts + 3 * Kappa);
    return 0.5 * (tc + ts);
}

// tForArcAngle remembered: a drawing's arcs start and end on whole pixels
// about centres on whole or half pixels, so the same few angles come back
// again and again, and each costs a sine and a cosine. Keyed by the
// angle's bits, so the answer is the one it would compute; an empty slot
// is the angle +0, whose parameter is 0.
[[gnu::noinline]] qreal madeTForArcAngle(qreal angle, uint64_t bits, qreal* kept) {
    const qreal t = tForArcAngle(angle);
    std::memcpy(kept, &bits, sizeof bits);
    kept[1] = t;
    return t;
}

inline qreal keptTForArcAngle(qreal angle) {
    static thread_local qreal kept[1024][2];
    uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    qreal* k = kept[(bits * 0x9E3779B97F4A7C15ull) >> 54];
    uint64_t keptBits = 0;
    std::memcpy(&keptBits, k, sizeof keptBits);
    if (keptBits == bits) return k[1];
    return madeTForArcAngle(angle, bits, k);
}

struct Cubic {
    qreal x1, y1, x2, y2, x3, y3, x4, y4;
    static Cubic of(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
        return {a.x(), a.y(), b.x(), b.y(), c.x(), c.y(), d.x(), d.y()};
    }
    // The part before t into *left; this becomes the part after it.
    void splitLeft(qreal t, Cubic* left) {
        left->x1 = x1;
        left->y1 = y1;
        left->x2 = x1 + t * (x2 - x1);
        left->y2 = y1 + t * (y2 - y1);
        left->x3 = x2 + t * (x3 - x2);
        left->y3 = y2 + t * (y3 - y2);
        x3 = x3 + t * (x4 - x3);
        y3 = y3 + t * (y4 - y3);
        x2 = left->x3 + t * (x3 - left->x3);
        y2 = left->y3 + t * (y3 - left->y3);
        left->x3 = left->x2 + t * (left->x3 - left->x2);
        left->y3 = left->y2 + t * (left->y3 - left->y2);
        left->x4 = x1 = left->x3 + t * (x2 - left->x3);
        left->y4 = y1 = left->y3 + t * (y2 - left->y3);
    }
    Cubic onInterval(qreal t0, qreal t1) const {
        if (t0 == 0 && t1 == 1) return *this;
        Cubic rest = *this, result;
        rest.splitLeft(t0, &result);
        const qreal trueT = (t1 - t0) / (1 - t0);
        rest.splitLeft(trueT, &result);
        return result;
    }
};

// The cubics of the arc (three points each after its start, into curves),
// answering its start; count 0 for an empty arc. startPoint and endPoint:
// the ellipse's points at the arc's ends (sweep held to a whole turn).
QPointF curvesForArc(const QRectF& rect, qreal startAngle, qreal sweepLength, const QPointF& startPoint,
                     const QPointF& endPoint, QPointF* curves, int* count) {
    *count = 0;
    if (rect.isNull()) return QPointF();
    const qreal x = rect.x(), y = rect.y();
    const qreal w = rect.width(), w2 = rect.width() / 2, w2k = w2 * Kappa;
    const qreal h = rect.height(), h2 = rect.height() / 2, h2k = h2 * Kappa;
    const QPointF points[16] = {QPointF(x + w, y + h2),
                                QPointF(x + w, y + h2 + h2k), QPointF(x + w2 + w2k, y + h), QPointF(x + w2, y + h),
                                QPointF(x + w2 - w2k, y + h), QPointF(x, y + h2 + h2k), QPointF(x, y + h2),
                                QPointF(x, y + h2 - h2k), QPointF(x + w2 - w2k, y), QPointF(x + w2, y),
                                QPointF(x + w2 + w2k, y), QPointF(x + w, y + h2 - h2k), QPointF(x + w, y + h2)};
    if (sweepLength > 360) sweepLength = 360;
    else if (sweepLength < -360) sweepLength = -360;
    if (startAngle == 0.0) {
        if (sweepLength == 360.0) {
            for (int i = 11; i >= 0; --i) curves[(*count)++] = points[i];
            return points[12];
        }
        if (sweepLength == -360.0) {
            for (int i = 1; i <= 12; ++i) curves[(*count)++] = points[i];
            return points[0];
        }
    }
    int startSegment = qFloor(startAngle / 90);
    int endSegment = qFloor((startAngle + sweepLength) / 90);
    qreal startT = (startAngle - startSegment * 90) / 90;
    qreal endT = (startAngle + sweepLength - endSegment * 90) / 90;
    const int delta = sweepLength > 0 ? 1 : -1;
    if (delta < 0) {
        startT = 1 - startT;
        endT = 1 - endT;
    }
    if (qFuzzyIsNull(startT - qreal(1))) {
        startT = 0;
        startSegment += delta;
    }
    if (qFuzzyIsNull(endT)) {
        endT = 1;
        endSegment -= delta;
    }
    startT = keptTForArcAngle(startT * 90);
    endT = keptTForArcAngle(endT * 90);
    const bool splitAtStart = !qFuzzyIsNull(startT);
    const bool splitAtEnd = !qFuzzyIsNull(endT - qreal(1));
    const int end = endSegment + delta;
    if (startSegment == end) {
        const int j = 3 * (3 - ((startSegment % 4) + 4) % 4);
        return delta > 0 ? points[j + 3] : points[j];
    }
    for (int i = startSegment; i != end; i += delta) {
        const int j = 3 * (3 - ((i % 4) + 4) % 4);
        Cubic b = delta > 0 ? Cubic::of(points[j + 3], points[j + 2], points[j + 1], points[j])
                            : Cubic::of(points[j], points[j + 1], points[j + 2], points[j + 3]);
        if (startSegment == endSegment && qFuzzyCompare(startT, endT)) return startPoint;
        if (i == startSegment) {
            if (i == endSegment && splitAtEnd) b = b.onInterval(startT, endT);
            else if (splitAtStart) b = b.onInterval(startT, 1);
        } else if (i == endSegment && splitAtEnd) {
            b = b.onInterval(0, endT);
        }
        curves[(*count)++] = QPointF(b.x2, b.y2);
        curves[(*count)++] = QPointF(b.x3, b.y3);
        curves[(*count)++] = QPointF(b.x4, b.y4);
    }
    curves[*count - 1] = endPoint;
    return startPoint;
}

// The stroke's cutting of one cubic into lines: halves while either
// control point lies a quarter of the chord's length (in the sum of its
// sides) off the chord, at most six times over; each line's end appended.
// points[3] is the start and points[0] the end, as the halves are kept.
// A point's x and y go through the same operations side by side, each as
// the painter does it for that coordinate alone.
typedef qreal Flat __attribute__((vector_size(2 * sizeof(qreal))));

void splitInHalves(Flat* p) {
    const Flat half = {.5, .5};
    Flat a, b, c, d;
    p[6] = p[3];
    c = p[1];
    d = p[2];
    p[1] = a = (p[0] + c) * half;
    p[5] = b = (p[3] + d) * half;
    c = (c + d) * half;
    p[2] = a = (a + c) * half;
    p[4] = b = (b + c) * half;
    p[3] = (a + b) * half;
}

// Whether a control point lies off the chord by len or more: the chord's
// sides (dx, dy) across the point's offset from the end, dx * oy - dy * ox.
inline bool offChord(Flat chord, Flat offset, qreal len) {
    const Flat m = chord * Flat{offset[1], offset[0]};
    return std::fabs(m[0] - m[1]) >= len;
}

// False when a line's end is one QPainterPath::lineTo would take as the
// point before it (and drop).
bool cutCubic(Flat* p, int level, std::vector<QPointF>& out) {
    if (level) {
        const Flat chord = p[3] - p[0];
        const qreal len = qreal(.25) * (std::fabs(chord[0]) + std::fabs(chord[1]));
        if (offChord(chord, p[0] - p[2], len) || offChord(chord, p[0] - p[1], len)) {
            splitInHalves(p);
            --level;
            return cutCubic(p + 3, level, out) && cutCubic(p, level, out);
        }
    }
    const QPointF to(p[0][0], p[0][1]);
    if (to == out.back()) return false;
    out.push_back(to);
    return true;
}

}  // namespace

void ellipseArcEnds(const QRectF& r, double angle, double length, QPointF& start, QPointF& end) {
    if (r.isNull()) {
        start = end = QPointF();
        return;
    }
    const qreal w2 = r.width() / 2, h2 = r.height() / 2;
    const qreal angles[2] = {angle, angle + length};
    QPointF* points[2] = {&start, &end};
    // Both ends side by side, each step for the two before the next.
    // The quarter turn each angle falls in and the cubic's parameter there.
    qreal t[2];
    int quarter[2];
    for (int i = 0; i < 2; ++i) {
        // An angle well inside the first turn is its own: its turn is 0,
        // and taking 0 from it leaves it as it is.
        const qreal theta =
            angles[i] >= 0 && angles[i] < 359 ? angles[i] : angles[i] - 360 * qFloor(angles[i] / 360);
        t[i] = theta / 90;
        quarter[i] = int(t[i]);
        t[i] -= quarter[i];
    }
    for (int i = 0; i < 2; ++i) {
        t[i] = keptTForArcAngle(90 * t[i]);
        if (quarter[i] & 1) t[i] = 1 - t[i];
    }
    const QPointF centre = r.center();
    for (int i = 0; i < 2; ++i) {
        // The Bernstein weights of the quarter circle's cubic at t.
        const qreal mt = 1. - t[i];
        qreal b = mt * mt, c = t[i] * t[i];
        const qreal d = c * t[i], a = b * mt;
        b *= 3. * t[i];
        c *= 3. * mt;
        QPointF p(a + b + c * Kappa, d + c + b * Kappa);
        if (quarter[i] == 1 || quarter[i] == 2) p.rx() = -p.x();
        if (quarter[i] == 0 || quarter[i] == 1) p.ry() = -p.y();
        *points[i] = centre + QPointF(w2 * p.x(), h2 * p.y());
    }
}

bool arcStrokeSteps(const QRectF& box, double startAngle, double sweep, std::vector<QPointF>& out) {
    out.clear();
    if (box.isNull()) return false;
    // Both ends at once: the start does not depend on the sweep, so it is
    // also the point arcMoveTo moves to.
    QPointF start, end;
    ellipseArcEnds(box, startAngle, std::clamp(sweep, -360.0, 360.0), start, end);
    out.push_back(start);
    QPointF curves[15];
    int count = 0;
    const QPointF curveStart = curvesForArc(box, startAngle, sweep, start, end, curves, &count);
    // QPainterPath::arcTo: a line to the curves' start unless it is (within
    // its tolerance) where the path is; a curve whose points all are where
    // the path is is left out.
    if (!(curveStart == out.back())) out.push_back(curveStart);
    for (int i = 0; i < count; i += 3) {
        const QPointF from = out.back();
        if (from == curves[i] && curves[i] == curves[i + 1] && curves[i + 1] == curves[i + 2]) continue;
        constexpr int MostHalvings = 6;
        Flat p[3 * MostHalvings + 4];
        p[3] = Flat{from.x(), from.y()};
        p[2] = Flat{curves[i].x(), curves[i].y()};
        p[1] = Flat{curves[i + 1].x(), curves[i + 1].y()};
        p[0] = Flat{curves[i + 2].x(), curves[i + 2].y()};
        if (!cutCubic(p, MostHalvings, out)) return false;
    }
    return true;
}

}  // namespace Lib_DWGImport
