#include "CadGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Lib_Autocad.h"
#include "RtText.h"

namespace kvr::cad {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

bool upright(const CadPoint& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

// The world directions of the object system's X and Y axes.
struct Axes {
    CadPoint x{1, 0, 0}, y{0, 1, 0};
};
Axes axesOfTilted(const CadPoint& normal) {
    const CadPoint o = ocsToWorld({0, 0, 0}, normal);
    const CadPoint ax = ocsToWorld({1, 0, 0}, normal);
    const CadPoint ay = ocsToWorld({0, 1, 0}, normal);
    return {{ax.x - o.x, ax.y - o.y, ax.z - o.z}, {ay.x - o.x, ay.y - o.y, ay.z - o.z}};
}
inline Axes axesOf(const CadPoint& normal) { return upright(normal) ? Axes{} : axesOfTilted(normal); }

// Sines and cosines, angles and turns of the same arguments come back again
// and again (every circle of a drawing asks for the same start, end and
// turning points; arcs share their angles): each is worked out once and
// kept in a small table by the exact bits of its arguments, so the values
// are those the functions give.
class TrigMemo {
public:
    void sinCos(double t, double& s, double& c) {
        // Two places for each argument: angles that meet in one slot (an
        // arc's start and end) are both kept.
        const uint64_t k = std::bit_cast<uint64_t>(t);
        const size_t i = slot(k);
        Entry* e = &sinCos_[i];
        if (!e->used || e->a != k) {
            Entry& other = sinCos_[i ^ 1];
            if (other.used && other.a == k) {
                e = &other;
            } else {
                other = *e;
                *e = {k, 0, std::cos(t), std::sin(t), true};
            }
        }
        c = e->x;
        s = e->y;
    }
    double atan2(double y, double x) {
        const uint64_t a = std::bit_cast<uint64_t>(y), b = std::bit_cast<uint64_t>(x);
        Entry& e = atan2_[slot(a * 31 + b)];
        if (!e.used || e.a != a || e.b != b) e = {a, b, std::atan2(y, x), 0, true};
        return e.x;
    }
    // How far t lies past a, counter-clockwise, in [0, 2π].
    double turnFrom(double t, double a) {
        const uint64_t p = std::bit_cast<uint64_t>(t), q = std::bit_cast<uint64_t>(a);
        Entry& e = turns_[slot(p * 31 + q)];
        if (!e.used || e.a != p || e.b != q) e = {p, q, std::fmod(std::fmod(t - a, TwoPi) + TwoPi, TwoPi), 0, true};
        return e.x;
    }

    // The angles at which addCurve() finds the box of a circle or arc lying
    // in its own plane (its axes (r, 0, 0) and (0, r, 0), r finite and not
    // 0), as their cosines and sines: the start, the end, and the turning
    // points inside the sweep, in addCurve()'s order. They depend only on
    // the start, the end (a circle: the full turn) and the sign of r.
    struct Turns {
        uint64_t a = 0, b = 0;
        bool circle = false, negative = false, used = false;
        int count = 0;
        double cos[6]{}, sin[6]{};
    };
    const Turns& turns(double a, double b, bool circle, bool negative);

private:
    struct Entry {
        uint64_t a = 0, b = 0;
        double x = 0, y = 0;
        bool used = false;
    };
    static size_t slot(uint64_t k) { return size_t((k * 0x9E3779B97F4A7C15ull) >> 58); }
    Entry sinCos_[64], atan2_[64], turns_[64];
    Turns curves_[64];
};

TrigMemo& trig() {
    thread_local TrigMemo memo;
    return memo;
}

// A box being made: CadBox::add() with its corners held apart from any
// entity, so that they stay in registers while the points come; x and y
// side by side where the processor takes two numbers at once (the same
// comparisons, lane by lane).
#if defined(__SSE2__)
struct Bounds {
    __m128d lo = _mm_set1_pd(1E20), hi = _mm_set1_pd(-1E20);
    double z0 = 1E20, z1 = -1E20;
    [[gnu::always_inline]] void add(__m128d xy, double z) {
        const __m128d d = _mm_sub_pd(xy, xy);
        if (!((_mm_cvtsd_f64(d) + _mm_cvtsd_f64(_mm_unpackhi_pd(d, d))) + (z - z) == 0)) return;
        lo = _mm_min_pd(xy, lo);  // lane by lane: xy < lo ? xy : lo, as std::min(lo, xy)
        hi = _mm_max_pd(xy, hi);  // xy > hi ? xy : hi, as std::max(hi, xy)
        z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
    [[gnu::always_inline]] void add(const CadPoint& p) { add(_mm_loadu_pd(&p.x), p.z); }
    CadBox box() const {
        CadBox b;
        _mm_storeu_pd(&b.min.x, lo);
        _mm_storeu_pd(&b.max.x, hi);
        b.min.z = z0, b.max.z = z1;
        return b;
    }
};
#else
struct Bounds {
    double x0 = 1E20, y0 = 1E20, z0 = 1E20, x1 = -1E20, y1 = -1E20, z1 = -1E20;
    void add(const CadPoint& p) {
        if (!((p.x - p.x) + (p.y - p.y) + (p.z - p.z) == 0)) return;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), z0 = std::min(z0, p.z);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y), z1 = std::max(z1, p.z);
    }
    CadBox box() const { return {{x0, y0, z0}, {x1, y1, z1}}; }
};
#endif

CadPoint along(const CadPoint& c, const CadPoint& u, const CadPoint& v, double ct, double st) {
    return {c.x + ct * u.x + st * v.x, c.y + ct * u.y + st * v.y, c.z + ct * u.z + st * v.z};
}

CadPoint along(const CadPoint& c, const CadPoint& u, const CadPoint& v, double t) {
    double ct, st;
    trig().sinCos(t, st, ct);
    return along(c, u, v, ct, st);
}

// The sweep from a to b counter-clockwise, in (0, 2π].
double sweep(double a, double b) {
    double s = std::fmod(b - a, TwoPi);
    if (s <= 0) s += TwoPi;
    return s;
}

const TrigMemo::Turns& TrigMemo::turns(double a, double b, bool circle, bool negative) {
    const uint64_t p = std::bit_cast<uint64_t>(a), q = circle ? 0 : std::bit_cast<uint64_t>(b);
    Turns& e = curves_[slot(p * 31 + q + (circle ? 2 : 0) + (negative ? 1 : 0))];
    if (e.used && e.a == p && e.b == q && e.circle == circle && e.negative == negative) return e;
    e = {};
    e.a = p, e.b = q, e.circle = circle, e.negative = negative;
    const double s = circle ? TwoPi : sweep(a, b);
    auto at = [&](double t) { sinCos(t, e.sin[e.count], e.cos[e.count]), ++e.count; };
    at(a);
    at(a + s);
    // The axes' components as addCurve() sees them: r, 0·r and 0·r; the
    // turning points depend on their signs only.
    const double r = negative ? -1.0 : 1.0;
    const double uc[3] = {r, 0 * r, 0 * r}, vc[3] = {0 * r, r, 0 * r};
    for (int i = 0; i < 3; ++i) {
        if (uc[i] == 0 && vc[i] == 0) continue;
        const double t0 = atan2(vc[i], uc[i]);
        for (double t : {t0, t0 + std::numbers::pi}) {
            const double d = turnFrom(t, a);
            if (d <= s) at(a + d);
        }
    }
    e.used = true;
    return e;
}

// Adds to the box the curve c + cos t·u + sin t·v for t from a through the
// sweep s: its ends and, per axis, the turning points inside the sweep.
void addCurve(Bounds& box, const CadPoint& c, const CadPoint& u, const CadPoint& v, double a, double s) {
    box.add(along(c, u, v, a));
    box.add(along(c, u, v, a + s));
    const double uc[3] = {u.x, u.y, u.z}, vc[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        if (uc[i] == 0 && vc[i] == 0) continue;
        const double t0 = trig().atan2(vc[i], uc[i]);
        for (double t : {t0, t0 + std::numbers::pi}) {
            const double d = trig().turnFrom(t, a);
            if (d <= s) box.add(along(c, u, v, a + d));
        }
    }
}

CadPoint scaled(const CadPoint& p, double k) { return {p.x * k, p.y * k, p.z * k}; }

CadPoint unit(const CadPoint& n) {
    const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return l > 0 ? CadPoint{n.x / l, n.y / l, n.z / l} : CadPoint{0, 0, 1};
}

CadPoint cross(const CadPoint& a, const CadPoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

using Type = CadEntityType;
Type typeOf(std::string_view t) { return cadEntityType(t); }

}  // namespace

CadPoint ocsToWorldTilted(const CadPoint& p, const CadPoint& normal) {
    const CadPoint n = unit(normal);
    Lib_Autocad::Matrix m;
    Lib_Autocad::ArbitraryAxisMatrix({n.x, n.y, n.z}, m);
    const Lib_Autocad::Vector w = Lib_Autocad::TransformPoint(m, {p.x, p.y, p.z});
    return {w.x, w.y, w.z};
}

void placeInWorld(CadEntity& e) { placeInWorld(e, typeOf(e.type)); }

void placeInWorld(CadEntity& e, const Type t) {
    const CadPoint& n = e.normal;
    switch (t) {
    case Type::Point:
        e.position = e.start;
        break;
    case Type::Circle:
    case Type::Arc: {
        const CadPoint centre = e.position;
        e.position = ocsToWorld(centre, n);
        if (t == Type::Circle) {
            e.startAngle = 0;
            e.endAngle = TwoPi;
        }
        const double s = t == Type::Circle ? TwoPi : sweep(e.startAngle, e.endAngle);
        e.arcLength = std::abs(e.radius) * s;
        double c0, s0, c1, s1;
        trig().sinCos(e.startAngle, s0, c0);
        trig().sinCos(e.endAngle, s1, c1);
        e.start = ocsToWorld({centre.x + e.radius * c0, centre.y + e.radius * s0, centre.z}, n);
        e.end = ocsToWorld({centre.x + e.radius * c1, centre.y + e.radius * s1, centre.z}, n);
        break;
    }
    case Type::Ellipse: {
        const CadPoint nn = unit(n);
        e.majorRadius = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y +
                                  e.majorAxis.z * e.majorAxis.z);
        e.minorRadius = e.majorRadius * e.ratio;
        e.minorAxis = scaled(cross(nn, e.majorAxis), e.ratio);
        e.start = along(e.position, e.majorAxis, e.minorAxis, e.startAngle);
        e.end = along(e.position, e.majorAxis, e.minorAxis, e.endAngle);
        break;
    }
    case Type::LwPolyline:
        e.closed = (e.flags & 1) != 0;
        for (CadPoint& v : e.vertices) v = ocsToWorld({v.x, v.y, e.elevation}, n);
        break;
    case Type::Polyline:
        e.closed = (e.flags & 1) != 0;
        // 3D polylines and meshes are in world coordinates; 2D ones lie in
        // their object plane at the polyline's elevation.
        if (!(e.flags & (8 | 16 | 64)))
            for (CadPoint& v : e.vertices) v = ocsToWorld({v.x, v.y, e.elevation}, n);
        break;
    case Type::Solid:
    case Type::Trace:
        for (CadPoint& c : e.corners) c = ocsToWorld(c, n);
        break;
    case Type::Text:
    case Type::AttDef:
    case Type::Attrib:
        e.position = ocsToWorld(e.position, n);
        e.end = ocsToWorld(e.end, n);
        break;
    case Type::MText:
        // Its insertion point is in world coordinates; a direction, when
        // given, sets its rotation.
        if (e.end.x != 0 || e.end.y != 0) e.rotation = std::atan2(e.end.y, e.end.x);
        break;
    case Type::Insert:
    case Type::MInsert:
        e.position = ocsToWorld(e.position, n);
        break;
    case Type::Dimension:
        e.end = ocsToWorld(e.end, n);
        break;
    case Type::Hatch:
        for (CadPoint& v : e.vertices) v = ocsToWorld({v.x, v.y, e.elevation}, n);
        break;
    default: break;
    }
}

CadBox ownBox(const CadEntity& e) { return ownBox(e, typeOf(e.type)); }

CadBox ownBox(const CadEntity& e, const Type t) {
    Bounds box;
    switch (t) {
    case Type::Line:
        box.add(e.start);
        box.add(e.end);
        break;
    case Type::Point:
        box.add(e.position);
        break;
    case Type::Circle:
    case Type::Arc: {
        const Axes a = axesOf(e.normal);
        const CadPoint u = scaled(a.x, e.radius), v = scaled(a.y, e.radius);
        if (upright(e.normal) && std::isfinite(e.radius) && e.radius != 0) {
            // addCurve()'s points, from the angles kept for arcs of the same ends.
            const TrigMemo::Turns& k = trig().turns(e.startAngle, e.endAngle, t == Type::Circle, e.radius < 0);
#if defined(__SSE2__)
            // along(), x and y side by side: (c + cos·u) + sin·v.
            const CadPoint& c = e.position;
            const __m128d cxy = _mm_loadu_pd(&c.x), uxy = _mm_loadu_pd(&u.x), vxy = _mm_loadu_pd(&v.x);
            for (int i = 0; i < k.count; ++i) {
                const double ct = k.cos[i], st = k.sin[i];
                const __m128d xy =
                    _mm_add_pd(_mm_add_pd(cxy, _mm_mul_pd(_mm_set1_pd(ct), uxy)), _mm_mul_pd(_mm_set1_pd(st), vxy));
                box.add(xy, c.z + ct * u.z + st * v.z);
            }
#else
            for (int i = 0; i < k.count; ++i) box.add(along(e.position, u, v, k.cos[i], k.sin[i]));
#endif
        } else {
            const double s = t == Type::Circle ? TwoPi : sweep(e.startAngle, e.endAngle);
            addCurve(box, e.position, u, v, e.startAngle, s);
        }
        break;
    }
    case Type::Ellipse: {
        const double s = std::abs(e.endAngle - e.startAngle - TwoPi) < 1E-12 || e.endAngle == e.startAngle
                             ? TwoPi
                             : sweep(e.startAngle, e.endAngle);
        addCurve(box, e.position, e.majorAxis, e.minorAxis, e.startAngle, s);
        break;
    }
    case Type::LwPolyline:
    case Type::Polyline: {
        const Axes a = axesOf(e.normal);
        const size_t n = e.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            box.add(e.vertices[i]);
            const double b = i < e.bulges.size() ? e.bulges[i] : 0;
            if (b == 0 || (i + 1 == n && !e.closed)) continue;
            // A bulged segment: the arc through both ends whose middle rises
            // chord/2 × bulge, in the polyline's plane.
            const CadPoint& p = e.vertices[i];
            const CadPoint& q = e.vertices[(i + 1) % n];
            const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (chord == 0) continue;
            const double theta = 4 * std::atan(b);
            const double r = chord / (2 * std::sin(std::abs(theta) / 2));
            // The centre lies off the chord's middle, towards the arc's inside.
            const CadPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
            const CadPoint along{dx / chord, dy / chord, dz / chord};
            const CadPoint nn = unit(cross(a.x, a.y));
            const CadPoint left = cross(nn, along);
            const double h = (chord / 2) / std::tan(theta / 2);  // signed
            const CadPoint c{mid.x + left.x * h, mid.y + left.y * h, mid.z + left.z * h};
            const CadPoint u = scaled(a.x, r), v = scaled(a.y, r);
            auto angleOf = [&](const CadPoint& w) {
                const CadPoint d{w.x - c.x, w.y - c.y, w.z - c.z};
                return std::atan2(d.x * a.y.x + d.y * a.y.y + d.z * a.y.z, d.x * a.x.x + d.y * a.x.y + d.z * a.x.z);
            };
            const double a0 = b > 0 ? angleOf(p) : angleOf(q);
            addCurve(box, c, u, v, a0, std::abs(theta));
        }
        break;
    }
    case Type::Face:
    case Type::Solid:
    case Type::Trace:
        for (const CadPoint& c : e.corners) box.add(c);
        break;
    case Type::Text:
    case Type::AttDef:
    case Type::Attrib:
    case Type::MText: {
        // No typeface metrics here: a text is taken as a box its height tall
        // and 0.8 of its height wide per character (a multi-line text its
        // reference width wide), along its rotation.
        const double h = e.textHeight;
        const double w = t == Type::MText && e.referenceWidth > 0 ? e.referenceWidth : 0.8 * h * double(e.text.size());
        double c, s;
        trig().sinCos(e.rotation, s, c);
        const CadPoint& o = e.position;
        const double yDown = t == Type::MText ? -h : 0;  // a multi-line text hangs from its top-left corner
#if defined(__SSE2__)
        // x and y side by side: (o.x + x·c) - y·s, (o.y + x·s) + y·c.
        const __m128d oxy = _mm_loadu_pd(&o.x), cs = _mm_set_pd(s, c), sc = _mm_set_pd(c, -s);
        for (const auto& [x, y] : {std::pair{0.0, yDown}, {w, yDown}, {0.0, yDown + h}, {w, yDown + h}})
            box.add(_mm_add_pd(_mm_add_pd(oxy, _mm_mul_pd(_mm_set1_pd(x), cs)), _mm_mul_pd(_mm_set1_pd(y), sc)), o.z);
#else
        for (const auto& [x, y] : {std::pair{0.0, yDown}, {w, yDown}, {0.0, yDown + h}, {w, yDown + h}})
            box.add({o.x + x * c - y * s, o.y + x * s + y * c, o.z});
#endif
        break;
    }
    case Type::Hatch:
        for (const CadPoint& v : e.vertices) box.add(v);
        break;
    case Type::Spline:
        // The curve lies within its control points' hull.
        for (const CadPoint& p : e.controlPoints.empty() ? e.fitPoints : e.controlPoints) box.add(p);
        break;
    case Type::Viewport:
        box.add({e.position.x - e.width / 2, e.position.y - e.height / 2, e.position.z});
        box.add({e.position.x + e.width / 2, e.position.y + e.height / 2, e.position.z});
        break;
    default: break;
    }
    return box.box();
}

CadBox placedBox(const CadBox& inner, const CadPoint& base, const CadEntity& insert) {
    CadBox box;
    if (inner.empty()) return box;
    const double c = std::cos(insert.rotation), s = std::sin(insert.rotation);
    const Axes a = axesOf(insert.normal);
    const CadPoint z = unit(insert.normal);
    for (int corner = 0; corner < 8; ++corner) {
        const double bx = ((corner & 1) ? inner.max.x : inner.min.x) - base.x;
        const double by = ((corner & 2) ? inner.max.y : inner.min.y) - base.y;
        const double bz = ((corner & 4) ? inner.max.z : inner.min.z) - base.z;
        const double x = bx * insert.scaleX * insert.unitFactor, y = by * insert.scaleY * insert.unitFactor;
        const double zz = bz * insert.scaleZ * insert.unitFactor;
        const double rx = x * c - y * s, ry = x * s + y * c;
        box.add({insert.position.x + rx * a.x.x + ry * a.y.x + zz * z.x,
                 insert.position.y + rx * a.x.y + ry * a.y.y + zz * z.y,
                 insert.position.z + rx * a.x.z + ry * a.y.z + zz * z.z});
    }
    return box;
}

// ---------------------------------------------------------------------------

CadBox CadSource::blockBox(std::string_view name) const { return blockBoxGuarded(name, 1); }

CadBox CadSource::blockBoxGuarded(std::string_view name, int depth) const {
    const CadBlockDefinition* b = block(name);
    if (!b || depth > 64) return {};
    const std::string key = kvr::rt::LCase(b->name);
    if (const auto it = blockBoxes_.find(key); it != blockBoxes_.end()) return it->second;
    if (!boxing_.insert(key).second) return {};  // a block that places itself
    CadBox box;
    for (const CadEntity& e : b->entities) {
        const Type t = typeOf(e.type);
        if (t == Type::Insert || t == Type::MInsert || t == Type::Dimension) {
            CadEntity copy = e;
            finishBox(copy, depth + 1);
            box.addBox(copy.box);
        } else {
            box.addBox(e.box.empty() ? ownBox(e) : e.box);
        }
    }
    boxing_.erase(key);
    blockBoxes_.emplace(key, box);
    return box;
}

void CadSource::finishBox(CadEntity& e, int depth) const { finishBox(e, depth, typeOf(e.type)); }

void CadSource::finishBox(CadEntity& e, int depth, CadEntityType t) const {
    if (t == Type::Insert || t == Type::MInsert) {
        const CadBlockDefinition* b = block(e.blockRef);
        if (b) {
            e.box = placedBox(blockBoxGuarded(e.blockRef, depth + 1), b->base, e);
        } else {
            e.box = CadBox{};
            e.box.add(e.position);
        }
        for (const CadAttributeRef& a : e.attributes) e.box.add(a.InsertionPoint);
    } else if (t == Type::Dimension) {
        // Its block is drawn in world coordinates.
        e.box = blockBoxGuarded(e.blockRef, depth + 1);
        if (e.box.empty()) {
            e.box.add(e.position);
            e.box.add(e.end);
        }
    } else {
        e.box = ownBox(e, t);
    }
}

}  // namespace kvr::cad
