/*
 * Implements the corridor box's geometry, drawing and mouse editing on top of the MATHSLIB bearing
 * helpers. The eight corner coordinates are the only stored shape: S, E, the rotation, the length
 * and every point along the centre line are worked out from them on each call. Each drag step
 * erases the box with DrawMe, changes the corners through dragEdge, dragSide or dragCorner, and
 * draws it again; mouseMove undoes a step after which sidesCross reports crossing long sides.
 * mouseDown must run first, since it sets dragMode_ and the moveX, moveY anchor that move steps
 * measure from.
 */
#include "KVRMultiPurposeBox.h"

#include <cmath>

#include "Algi.h"
#include "MATHSLIB.h"
#include "RenderEngineDrawScale.h"
#include "STRINGsGeometry.h"
#include "ScreenMetrics.h"
#include "geomcalc.h"

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double HalfPi = 1.570796326794895;
constexpr double TwoPi = 6.28318530717958;
constexpr int NotXorPen = 10;
constexpr int Dotted = 2;
constexpr int Transparent = 1;
constexpr uint32_t Blue = 0x00FF0000;  // 0x00BBGGRR
constexpr uint32_t Red = 0x000000FF;

// Whole-circle bearing from P to Q; the distance the library also returns is dropped.
double bearing(double px, double py, double qx, double qy) {
    double b = 0, d = 0;
    MATHSLIB::calcBearingDistance(px, py, qx, qy, b, d, 0);
    return b;
}

double distance(double px, double py, double qx, double qy) { return MATHSLIB::calcPlanDistance(px, py, qx, qy); }

// The point at distance d from P on bearing b; callers pass a negative d to reach the point on the
// reverse bearing.
void polar(double px, double py, double b, double d, double& x, double& y) {
    MATHSLIB::calcPolarPoint(px, py, b, d, x, y, 0);
}

// Puts the surface's drawing state back however the drawing ends.
class SurfaceState {
public:
    // Captures the three settings on construction so the destructor can restore them, which covers
    // DrawMe's early return for a straight centre line too.
    explicit SurfaceState(kvr::ui::DrawingSurface& s)
        : s_(s), mode_(s.DrawMode()), style_(s.DrawStyle()), fill_(s.FillStyle()) {}
    ~SurfaceState() {
        s_.setDrawMode(mode_);
        s_.setDrawStyle(style_);
        s_.setFillStyle(fill_);
    }
    SurfaceState(const SurfaceState&) = delete;
    SurfaceState& operator=(const SurfaceState&) = delete;

private:
    kvr::ui::DrawingSurface& s_;
    int mode_, style_, fill_;
};

}  // namespace

// S is the midpoint of corners 1 and 2, E of corners 3 and 4; e.g. corners (0,0) and (10,0) put S
// at (5,0).
void KVRMultiPurposeBox::CentreLineEnds(double& sx, double& sy, double& ex, double& ey) const {
    sx = (X1 + X2) / 2;
    sy = (Y1 + Y2) / 2;
    ex = (X3 + X4) / 2;
    ey = (Y3 + Y4) / 2;
}

void KVRMultiPurposeBox::setCorners(const Corners& c) {
    X1 = c.x1, Y1 = c.y1, X2 = c.x2, Y2 = c.y2, X3 = c.x3, Y3 = c.y3, X4 = c.x4, Y4 = c.y4;
}

double KVRMultiPurposeBox::Rotation() const {
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    return bearing(sx, sy, ex, ey);
}

void KVRMultiPurposeBox::setRotation(double v) {
    if (!std::isfinite(v)) return;
    double a = Rotation() - v;
    if (a < 0) a += TwoPi;
    geomcalc::ROTATEXYCLOCKWISEAROUNDAB(X2, Y2, a, X1, Y1, X2, Y2);
    geomcalc::ROTATEXYCLOCKWISEAROUNDAB(X3, Y3, a, X1, Y1, X3, Y3);
    geomcalc::ROTATEXYCLOCKWISEAROUNDAB(X4, Y4, a, X1, Y1, X4, Y4);
}

// Each repeats one coordinate of CentreLineEnds.
double KVRMultiPurposeBox::startX() const { return (X1 + X2) / 2; }
double KVRMultiPurposeBox::startY() const { return (Y1 + Y2) / 2; }
double KVRMultiPurposeBox::EndX() const { return (X3 + X4) / 2; }
double KVRMultiPurposeBox::EndY() const { return (Y3 + Y4) / 2; }

// --- Drawing ---

void KVRMultiPurposeBox::DrawMe(kvr::ui::DrawingSurface& surface, bool handles, double radius) const {
    SurfaceState keep(surface);
    // Not-XOR drawing makes a second identical call erase the first. Every erase-change-draw
    // sequence depends on this, so both calls must pass the same handles flag and radius.
    surface.setDrawMode(NotXorPen);
    // The outline runs 1, 2, 4, 3 and back to 1: corners 2 and 3 are diagonal, not adjacent.
    surface.Line(X1, Y1, X2, Y2);
    surface.Line(X2, Y2, X4, Y4);
    surface.Line(X4, Y4, X3, Y3);
    surface.Line(X3, Y3, X1, Y1);
    // The width test keeps the pixel-size division from dividing by zero.
    if (handles && surface.Width() != 0) {
        // Three screen pixels in drawing units.
        const double h = surface.ScaleWidth() / surface.Width() * 3 * kvr::ui::screenTwipsPerPixelX();
        surface.setFillStyle(Transparent);
        // Each handle runs from h below and left of its corner to h above and right of it.
        for (auto [x, y] : {std::pair{X1, Y1}, {X2, Y2}, {X3, Y3}, {X4, Y4}})
            surface.Line(x - h, y - h, x + h, y + h, Blue, true);
    }
    // Only the centre line is dotted; the outline and handles are drawn before the style changes.
    surface.setDrawStyle(Dotted);
    if (radius == 0) {
        double sx, sy, ex, ey;
        CentreLineEnds(sx, sy, ex, ey);
        surface.Line(sx, sy, ex, ey, Red);
        return;
    }
    double width = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, cx = 0, cy = 0;
    // The arc's ends come from the routine that places points along it: distance 0 gives the start
    // and the full arc length gives the end. Both calls also leave the circle's centre in cx, cy.
    WidthAndCoordsAlongCentreLine(0, width, x0, y0, radius, cx, cy);
    WidthAndCoordsAlongCentreLine(length(radius), width, x1, y1, radius, cx, cy);
    // Turns a bearing from the centre into an angle anticlockwise from east in [0, 2pi), as the
    // arc call takes; e.g. bearing 0 (north) gives pi/2 and bearing pi/2 (east) gives 0.
    auto mathAngle = [&](double x, double y) {
        double a = HalfPi - bearing(cx, cy, x, y);
        if (a < 0) a += TwoPi;
        return a;
    };
    const double startAngle = mathAngle(x0, y0), endAngle = mathAngle(x1, y1);
    // A positive radius runs clockwise from S to E, so anticlockwise from E
    // to S; a negative one anticlockwise from S to E.
    if (radius > 0)
        surface.Arc(cx, cy, std::fabs(radius), endAngle, startAngle, Red);
    else
        surface.Arc(cx, cy, std::fabs(radius), startAngle, endAngle, Red);
}

// Relies on the not-XOR toggle: it erases only a box drawn with handles and the same radius.
void KVRMultiPurposeBox::tearDown(kvr::ui::DrawingSurface& surface, double radius) const {
    DrawMe(surface, true, radius);
}

// --- Mouse ---

int16_t KVRMultiPurposeBox::classify(const kvr::ui::DrawingSurface& surface, double x, double y) const {
    double tolerance = -1;  // the surface's width / 200
    return RenderEngine::ClassifyPointInBox(surface, x, y, X1, Y1, X2, Y2, X3, Y3, X4, Y4, tolerance);
}

// Non-finite points are ignored before they reach the anchor or the corners.
void KVRMultiPurposeBox::mouseDown(kvr::ui::DrawingSurface& surface, int16_t button, double x, double y) {
    if (button != 1 && button != 2) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    moveX = x;
    moveY = y;
    // The first press collapses all four corners onto the point, and the creating drag then opens
    // them into a rectangle.
    if (!boxDefined_) {
        dragMode_ = Create;
        X1 = X2 = X3 = X4 = x;
        Y1 = Y2 = Y3 = Y4 = y;
        boxDefined_ = true;
        createDrawn_ = false;
        return;
    }
    // A right press anywhere on the box turns it; a right press off the box leaves NoDrag.
    dragMode_ = classify(surface, x, y);
    if (button == 2 && dragMode_ != NoDrag) dragMode_ = Rotate;
}

void KVRMultiPurposeBox::mouseUp(kvr::ui::DrawingSurface&, int16_t, double, double) { dragMode_ = NoDrag; }

void KVRMultiPurposeBox::mouseMove(kvr::ui::DrawingSurface& surface, int16_t button, double x, double y,
                                   double radius) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (button == 0) {
        // The table is in DragMode order: edges west-east, sides north-south, corners 1 and 4 one
        // diagonal, corners 2 and 3 the other, and the whole box four-way. Any other result gets
        // the default pointer.
        static constexpr int Shapes[10] = {DefaultPointer, WestEast,   WestEast,           NorthSouth, NorthSouth,
                                           NorthWestSouthEast, NorthEastSouthWest, NorthEastSouthWest,
                                           NorthWestSouthEast, FourWay};
        const int16_t c = classify(surface, x, y);
        surface.setMousePointer(c >= 0 && c <= 9 ? Shapes[c] : DefaultPointer);
        return;
    }
    if (button == 2) {
        if (dragMode_ != Rotate) return;
        DrawMe(surface, true, radius);
        const double r0 = Rotation();
        const double b0 = bearing(X1, Y1, moveX, moveY), b1 = bearing(X1, Y1, x, y);
        // setRotation turns by the current rotation less its argument, so passing r0 - t turns the
        // box by exactly the angle t that the pointer swept about corner 1.
        const double t = geomcalc::FNANGLE(b1, b0);
        double v = r0 - t;
        // Wrapping v changes the turn only by whole circles.
        if (v < 0) v += TwoPi;
        if (v > TwoPi) v -= TwoPi;
        setRotation(v);
        DrawMe(surface, true, radius);
        // The anchor moves on, so the next step measures only its own sweep.
        moveX = x;
        moveY = y;
        return;
    }
    if (button != 1) return;
    // Saved so that a step which crosses the long sides can be undone.
    const Corners before = corners();
    switch (dragMode_) {
        case Create:
            // The first step has nothing to erase; later steps erase the previous rectangle.
            // Create returns before the crossing check, so a creating step is never undone.
            if (createDrawn_) DrawMe(surface, true, radius);
            // Corner 1 stays at the press and corner 4 follows the pointer, which keeps the
            // rectangle axis-aligned; e.g. a press at (0,0) with the pointer at (10,5) puts corner
            // 2 at (0,5) and corner 3 at (10,0).
            X4 = x, Y4 = y;
            X2 = X1, Y2 = y;
            X3 = x, Y3 = Y1;
            DrawMe(surface, true, radius);
            createDrawn_ = true;
            return;
        case MoveBox:
            DrawMe(surface, true, radius);
            // Every corner shifts by the pointer's travel since the anchor.
            X1 += x - moveX, X2 += x - moveX, X3 += x - moveX, X4 += x - moveX;
            Y1 += y - moveY, Y2 += y - moveY, Y3 += y - moveY, Y4 += y - moveY;
            DrawMe(surface, true, radius);
            moveX = x, moveY = y;
            break;
        case StartEdge:
        case EndEdge:
            DrawMe(surface, true, radius);
            // dragEdge and dragSide measure from the old anchor, so the anchor is updated only
            // after them.
            dragEdge(dragMode_ == StartEdge, x, y);
            moveX = x, moveY = y;
            DrawMe(surface, true, radius);
            break;
        case Side13:
        case Side24:
            DrawMe(surface, true, radius);
            dragSide(dragMode_ == Side13, x, y);
            moveX = x, moveY = y;
            DrawMe(surface, true, radius);
            break;
        case Corner1:
        case Corner2:
        case Corner3:
        case Corner4:
            DrawMe(surface, true, radius);
            // Corner drags leave the anchor alone, since dragCorner works from the pointer alone.
            dragCorner(dragMode_, x, y);
            DrawMe(surface, true, radius);
            break;
        default:
            return;  // nothing grabbed, or a turn: no change
    }
    // The undo is itself erase, restore, draw, so the picture still shows the box exactly once.
    if (sidesCross()) {
        DrawMe(surface, true, radius);
        setCorners(before);
        DrawMe(surface, true, radius);
    }
}

void KVRMultiPurposeBox::dragEdge(bool start, double x, double y) {
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    const double rotation = Rotation();
    // The edge's corners: the one on the long side 1-3 first.
    double& fx = start ? X1 : X3;
    double& fy = start ? Y1 : Y3;
    double& gx = start ? X2 : X4;
    double& gy = start ? Y2 : Y4;
    const double px = start ? sx : ex, py = start ? sy : ey;
    double a = rotation + Pi;  // from E back towards S
    if (a > TwoPi) a -= TwoPi;
    // The edge moves by the pointer's full travel, not just its component along the centre line;
    // the sign below picks the direction.
    double d = distance(moveX, moveY, x, y);
    // Whether the first corner lies left of the centre line; the edge is
    // rebuilt in the box's own layout, so a box with corners 1 and 3 on the
    // right keeps them there (rebuilding it the other way would cross it).
    const double cross = std::sin(rotation) * (fy - py) - std::cos(rotation) * (fx - px);
    // A corner lying on the centre line counts as left.
    const bool firstLeft = !(cross < 0);
    // Outwards when the pointer lies outside the edge, inwards inside.
    int16_t side = geomcalc::FNONLINE3(fx, fy, gx, gy, x, y, 0);
    if (!firstLeft) side = static_cast<int16_t>(-side);
    if (side < 0) d = -d;
    double qx, qy;
    // q is the edge's new midpoint, moved along the line from E towards S.
    polar(px, py, a, d, qx, qy);
    const double w = distance(fx, fy, gx, gy) / 2;
    double b = a - HalfPi;  // right of the centre line
    if (b < 0) b += TwoPi;
    // The rebuilt edge stays square to the centre line and keeps its old length w each side of q.
    if (firstLeft) {
        polar(qx, qy, b, w, gx, gy);
        polar(qx, qy, b, -w, fx, fy);
    } else {
        polar(qx, qy, b, w, fx, fy);
        polar(qx, qy, b, -w, gx, gy);
    }
}

// A long side moves square to the centre line by the pointer's travel, carrying both its corners.
// The direction is reversed when FNONLINE3 puts the pointer on the positive side of that side's
// line. S and E are midpoints, so the centre line moves half as far as the side; e.g. a side moved
// 2 shifts it by 1.
void KVRMultiPurposeBox::dragSide(bool side13, double x, double y) {
    const double rotation = Rotation();
    double d = distance(moveX, moveY, x, y);
    double dx, dy;
    if (side13) {
        double a = rotation + HalfPi;
        if (a > TwoPi) a -= TwoPi;
        if (geomcalc::FNONLINE3(X3, Y3, X1, Y1, x, y, 0) > 0) d = -d;
        // Polar from the origin gives the offset as a vector to add to both corners.
        polar(0, 0, a, d, dx, dy);
        X1 += dx, Y1 += dy, X3 += dx, Y3 += dy;
    } else {
        double a = rotation - HalfPi;
        if (a < 0) a += TwoPi;
        if (geomcalc::FNONLINE3(X2, Y2, X4, Y4, x, y, 0) > 0) d = -d;
        polar(0, 0, a, d, dx, dy);
        X2 += dx, Y2 += dy, X4 += dx, Y4 += dy;
    }
}

void KVRMultiPurposeBox::dragCorner(int32_t mode, double x, double y) {
    // Entry 0 is unused, so corner numbers index the arrays directly.
    double* xs[5] = {nullptr, &X1, &X2, &X3, &X4};
    double* ys[5] = {nullptr, &Y1, &Y2, &Y3, &Y4};
    // Dragged corner, the fixed corner of its long side, the partner on the
    // other long side and that side's fixed corner.
    static constexpr int Roles[4][4] = {{1, 3, 2, 4}, {2, 4, 1, 3}, {3, 1, 4, 2}, {4, 2, 3, 1}};
    // mode must be Corner1 to Corner4; mouseMove calls this only for those.
    const int* r = Roles[mode - Corner1];
    double &Dx = *xs[r[0]], &Dy = *ys[r[0]];
    const double Fx = *xs[r[1]], Fy = *ys[r[1]];
    double &Px = *xs[r[2]], &Py = *ys[r[2]];
    const double Gx = *xs[r[3]], Gy = *ys[r[3]];
    const double b0 = bearing(Fx, Fy, Dx, Dy);
    // The dragged corner takes the pointer; b1 and L then describe its long side from the fixed
    // corner.
    Dx = x, Dy = y;
    const double b1 = bearing(Fx, Fy, Dx, Dy);
    const double L = distance(Fx, Fy, Dx, Dy);
    const double t = geomcalc::FNANGLE(b0, b1);
    // The other long side is turned by the same angle t about its fixed corner G and given the
    // same length L.
    const double bp = bearing(Gx, Gy, Px, Py) + t;
    polar(Gx, Gy, bp, L, Px, Py);
}

// The long sides are treated as lines on their bearings. They count as crossing only when FNINBOX
// accepts their intersection for both sides' end points. Parallel sides, where no intersection is
// found, never count as crossing.
bool KVRMultiPurposeBox::sidesCross() const {
    const double b13 = bearing(X1, Y1, X3, Y3), b24 = bearing(X2, Y2, X4, Y4);
    double ix = 0, iy = 0;
    if (!MATHSLIB::calcBearingIntersection(X1, Y1, b13, X2, Y2, b24, ix, iy)) return false;
    return geomcalc::FNINBOX(X1, Y1, X3, Y3, ix, iy) && geomcalc::FNINBOX(X2, Y2, X4, Y4, ix, iy);
}

// --- Setters of the ends ---

void KVRMultiPurposeBox::setEnd(kvr::ui::DrawingSurface& surface, double radius, bool start, bool isX,
                                double value) {
    if (!std::isfinite(value)) return;
    DrawMe(surface, true, radius);
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    // Half-widths are taken before the move, from S to corner 1 and from E to corner 3, so each
    // edge keeps its length.
    const double w1 = distance(sx, sy, X1, Y1), w2 = distance(ex, ey, X3, Y3);
    (start ? (isX ? sx : sy) : (isX ? ex : ey)) = value;
    // For an end setter the bearing is taken from E to S, so the perpendicular flips, and that is
    // what puts corners 1 and 3 on the right.
    double b = (start ? bearing(sx, sy, ex, ey) : bearing(ex, ey, sx, sy)) - HalfPi;
    if (b < 0) b += TwoPi;
    polar(sx, sy, b, w1, X1, Y1);
    polar(sx, sy, b, -w1, X2, Y2);
    polar(ex, ey, b, w2, X3, Y3);
    polar(ex, ey, b, -w2, X4, Y4);
    DrawMe(surface, true, radius);
}

void KVRMultiPurposeBox::setStartX(kvr::ui::DrawingSurface& s, double radius, double v) { setEnd(s, radius, true, true, v); }
void KVRMultiPurposeBox::setStartY(kvr::ui::DrawingSurface& s, double radius, double v) { setEnd(s, radius, true, false, v); }
void KVRMultiPurposeBox::setEndX(kvr::ui::DrawingSurface& s, double radius, double v) { setEnd(s, radius, false, true, v); }
void KVRMultiPurposeBox::setEndY(kvr::ui::DrawingSurface& s, double radius, double v) { setEnd(s, radius, false, false, v); }

// --- Measures along the centre line ---

double KVRMultiPurposeBox::length(double radius) const {
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    const double c = distance(sx, sy, ex, ey);
    if (radius == 0) return c;
    // s is the sine of half the angle the chord subtends, so the arc is 2r FNASN(s); e.g. chord 10
    // and radius 10 give s 0.5 and a length of about 10.47. The radius's sign cancels, since s
    // changes sign with it.
    const double s = c / (2 * radius);
    if (!(std::fabs(s) <= 1)) return Pi * std::fabs(radius);  // the radius is too small for the chord
    return 2 * radius * geomcalc::FNASN(s);
}

void KVRMultiPurposeBox::WidthAndCoordsAlongCentreLine(double dist, double& width, double& x, double& y,
                                                       double radius, double& centreX, double& centreY) const {
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    const double b = bearing(sx, sy, ex, ey);
    double px, py;
    // This straight-line point stands for radius 0; for any other radius it is overwritten below,
    // and only the width comes from the chord.
    polar(sx, sy, b, dist, px, py);
    x = px, y = py;
    double p = b - HalfPi;
    if (p < 0) p += TwoPi;
    // Parallel lines leave the width as passed. The tangents that the
    // intersection compares do not tell east from west parallels (both are
    // huge and differ), so parallel bearings are caught first.
    const double b13 = bearing(X1, Y1, X3, Y3);
    double ix = 0, iy = 0;
    // The width is measured on bearing p, square to the chord, out to side 1-3; doubling that
    // half-width assumes the box is symmetric.
    if (!geomcalc::ARELINESPARALLEL(b13, p, 1e-12) && Algi::IntersectBearings(X1, Y1, b13, px, py, p, ix, iy))
        width = 2 * distance(px, py, ix, iy);
    if (radius == 0) return;
    const double c = distance(sx, sy, ex, ey);
    const double s = c / (2 * radius);
    double q, cx, cy;
    // The centre lies at |radius| from S at delta off the chord, where delta is pi/2 less half the
    // subtended angle: right of the chord for a positive radius, left for a negative one. When the
    // chord is longer than the diameter, the chord's middle is used instead.
    if (std::fabs(s) <= 1) {
        const double delta = HalfPi - std::fabs(geomcalc::FNASN(s));
        q = radius > 0 ? b + delta : b - delta;
        polar(sx, sy, q, std::fabs(radius), cx, cy);
    } else {
        q = b;
        cx = (sx + ex) / 2, cy = (sy + ey) / 2;
    }
    // q + pi is the bearing from the centre back to S, and each unit of distance turns it by
    // 1/radius, clockwise for a positive radius. Sine gives easting and cosine northing, as for
    // whole-circle bearings.
    const double phi = q + Pi + dist / radius;
    x = cx + std::fabs(radius) * std::sin(phi);
    y = cy + std::fabs(radius) * std::cos(phi);
    centreX = cx, centreY = cy;
}

double KVRMultiPurposeBox::DistanceAlong(double x, double y) const {
    double sx, sy, ex, ey;
    CentreLineEnds(sx, sy, ex, ey);
    double along = 0, offset = 0;
    // Only the distance along the line is kept; the offset is dropped.
    STRINGs::distanceAlongAndOffset(sx, sy, bearing(sx, sy, ex, ey), x, y, along, offset);
    return along;
}
