// A dimension annotation: see Dimension.h.
#include "Dimension.h"

#include <cmath>

#include "DialogState.h"
#include "DrawingSurface.h"
#include "FeatureDefs.h"
#include "GlobalState.h"
#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "PlanSettings.h"
#include "RtFormat.h"
#include "geomcalc.h"

namespace {

// The only route by which drawit draws; while it is null, drawing does nothing.
DimensionPainter registeredPainter = nullptr;
// Initialising this flag during static initialisation registers a reset that clears the painter
// again.
const bool painterReset = kvr::rt::registerStateReset([] { registeredPainter = nullptr; });

// Bearings and distances of a dimension are plan distances without any scale factor.
constexpr int16_t NoScale = 0;

struct BearingDistance {
    double bearing = 0, distance = 0;
};
// Bearing and distance from the first point to the second.
BearingDistance bearingDistance(double x1, double y1, double x2, double y2) {
    BearingDistance r;
    MATHSLIB::calcBearingDistance(x1, y1, x2, y2, r.bearing, r.distance, NoScale);
    return r;
}

struct Point2 {
    double x = 0, y = 0;
};
// The point at the given distance along the bearing from (x, y).
Point2 polar(double x, double y, double bearing, double distance) {
    Point2 p;
    MATHSLIB::calcPolarPoint(x, y, bearing, distance, p.x, p.y, NoScale);
    return p;
}

// Along and signed offset (positive to the right) of (x, y) from the line
// through (x0, y0) at the bearing; both 0 within 0.001 of (x0, y0).
void alongAndOffset(double x0, double y0, double bearing, double x, double y, double& along, double& offset) {
    // Example: a point at a bearing PI/2 past the line's and 3 away gives along ≈ 0, offset 3; the
    // comparison written as !(d > 0.001) also treats a NaN distance as the origin.
    along = offset = 0;
    if (!(MATHSLIB::calcPlanDistance(x0, y0, x, y) > 0.001)) return;
    const BearingDistance bd = bearingDistance(x0, y0, x, y);
    along = bd.distance * std::cos(bd.bearing - bearing);
    offset = bd.distance * std::sin(bd.bearing - bearing);
}

// Distances and height differences share kvr::NumberFormat.
std::string number(double v) { return kvr::rt::Format(v, kvr::NumberFormat); }

// Restores a picture's drawing mode when the step that changed it ends.
class DrawModeScope {
public:
    // A null picture changes nothing; every rubber-band drawing in addPoint and mouseMove runs
    // inside this scope.
    explicit DrawModeScope(kvr::ui::DrawingSurface* pic) : pic_(pic) {
        if (pic_) {
            kept_ = pic_->DrawMode();
            pic_->setDrawMode(10);  // not-xor pen: drawing a figure twice restores the picture
        }
    }
    ~DrawModeScope() {
        if (pic_) pic_->setDrawMode(kept_);
    }
    DrawModeScope(const DrawModeScope&) = delete;
    DrawModeScope& operator=(const DrawModeScope&) = delete;

private:
    kvr::ui::DrawingSurface* pic_;
    int kept_ = 13;
};

}  // namespace

void registerDimensionPainter(DimensionPainter painter) { registeredPainter = painter; }

// A non-positive or NaN height is replaced by the default and stored, so later reads and record()
// see the default; the other getters below repair their values the same way.
double Dimension::textHeight() const {
    if (!(textHeight_ > 0)) textHeight_ = kvr::DefaultTextHeight;
    return textHeight_;
}

double Dimension::ArrowXHeight() const {
    if (!(arrowX_ > 0)) arrowX_ = 0.2;
    return arrowX_;
}

double Dimension::ArrowYHeight() const {
    if (!(arrowY_ > 0)) arrowY_ = 0.2;
    return arrowY_;
}

std::string Dimension::DimensionFont() const {
    if (font_.empty()) font_ = "Arial";
    return font_;
}

// Styles above 2 read as 0, and the stored value is changed with them.
int32_t Dimension::ArrowStyle() const {
    if (arrowStyle_ > 2) arrowStyle_ = 0;
    return arrowStyle_;
}

// 0 until all three points exist; a value given through setOffset is returned as given, otherwise
// the signed distance of the offset point from the start-end line.
double Dimension::offset() const {
    if (!startCoords_ || !endCoords_ || !offsetCoords_) return 0;
    if (givenOffset_) return *givenOffset_;
    const Coordinate& s = *startCoords_;
    const double b = bearingDistance(s.CoordEasting, s.CoordNorthing, endCoords_->CoordEasting,
                                     endCoords_->CoordNorthing)
                         .bearing;
    double along = 0, off = 0;
    alongAndOffset(s.CoordEasting, s.CoordNorthing, b, offsetCoords_->CoordEasting, offsetCoords_->CoordNorthing,
                   along, off);
    return off;
}

// Places the offset point that far from the start, on the perpendicular (bearing + PI/2) to the
// measured line, at level 0; a negative value lands on the other side.
void Dimension::setOffset(double value) {
    if (!startCoords_ || !endCoords_) return;
    const Coordinate& s = *startCoords_;
    double b = bearingDistance(s.CoordEasting, s.CoordNorthing, endCoords_->CoordEasting, endCoords_->CoordNorthing)
                   .bearing +
               MATHSLIB::PI / 2;
    if (b > MATHSLIB::TWO_PI) b -= MATHSLIB::TWO_PI;
    const Point2 p = polar(s.CoordEasting, s.CoordNorthing, b, value);
    offsetCoords_ = Coordinate{p.x, p.y, 0};
    givenOffset_ = value;
}

// True inside the strip between the measured line and the dimension line: with start (0,0), end 10
// away and offset 2, a point 5 along and 1 off to the same side is inside; 1 off to the other
// side, or 11 along, is outside.
bool Dimension::PointInDimension(double x, double y) const {
    if (!startCoords_ || !endCoords_ || !offsetCoords_) return false;
    // Points computed onto the dimension line, or onto the ends of the strip,
    // come out of the bearing and distance arithmetic a few units in the last
    // place off: they count as on it within a micrometre.
    constexpr double OnTheLine = 1e-6;
    const Coordinate& s = *startCoords_;
    const Coordinate& o = *offsetCoords_;
    const BearingDistance bl =
        bearingDistance(s.CoordEasting, s.CoordNorthing, endCoords_->CoordEasting, endCoords_->CoordNorthing);
    const double dimOffset = offset();
    double a = 0, off = 0;
    if (bl.distance == 0) {
        // Start and end at one place: the strip is the line from the start
        // to the offset point, along the bearing on which it was placed.
        const double toOffset =
            bearingDistance(s.CoordEasting, s.CoordNorthing, o.CoordEasting, o.CoordNorthing).bearing;
        alongAndOffset(s.CoordEasting, s.CoordNorthing, toOffset, x, y, a, off);
        // A zero offset has no strip, so nothing is in it.
        return dimOffset != 0 && std::abs(off) <= OnTheLine && a > 0 && a <= std::abs(dimOffset) + OnTheLine;
    }
    alongAndOffset(s.CoordEasting, s.CoordNorthing, bl.bearing, x, y, a, off);
    // Strict signs leave points exactly on the measured line outside.
    const bool sameSide = (off > 0 && dimOffset > 0) || (off < 0 && dimOffset < 0);
    return a >= -OnTheLine && a <= bl.distance + OnTheLine && sameSide &&
           std::abs(off) <= std::abs(dimOffset) + OnTheLine;
}

// Starts from prefix; each shown part adds a leading space. Grade: hd 50 from level 10 down to
// level 8 gives 50 / 2 = "1:25"; climbing to 12 gives "1:-25".
std::string Dimension::measurementText() const {
    std::string text = prefix;
    if (!startCoords_ || !endCoords_) return text;
    const Coordinate& s = *startCoords_;
    const Coordinate& e = *endCoords_;
    const double hd = MATHSLIB::calcPlanDistance(s.CoordEasting, s.CoordNorthing, e.CoordEasting, e.CoordNorthing);
    if (showHD) text += " HD = " + number(hd) + "m";
    if (showSD) {
        const double sd = geomcalc::FN3DDISTANCE(s.CoordEasting, s.CoordNorthing, s.CoordLevel, e.CoordEasting,
                                                 e.CoordNorthing, e.CoordLevel);
        text += " SD = " + number(sd) + "m";
    }
    if (showGrade) {
        // Equal levels have no grade; the division never meets a zero divisor.
        if (geomcalc::FNEQUALS(e.CoordLevel - s.CoordLevel, 0))
            text += " Grade = 1:~";
        else
            text += " Grade = 1:" + kvr::rt::Format(hd / (s.CoordLevel - e.CoordLevel), "0");
    }
    if (showBrg) {
        const double b =
            bearingDistance(s.CoordEasting, s.CoordNorthing, e.CoordEasting, e.CoordNorthing).bearing;
        text += " WCB = " + MATHSLIB::formatBearing(b, 0, 0, "00.0");
    }
    if (showHtDiff) text += " Ht Diff = " + number(e.CoordLevel - s.CoordLevel) + "m";
    return text;
}

// Builds the figure through crd, in rotated plan coordinates; nullopt without start and end.
std::optional<DimensionFigure> Dimension::figure(const Coordinate& crd) const {
    if (!startCoords_ || !endCoords_) return std::nullopt;
    DimensionFigure f;
    double sx = startCoords_->CoordEasting, sy = startCoords_->CoordNorthing;
    double ex = endCoords_->CoordEasting, ey = endCoords_->CoordNorthing;
    double cx = crd.CoordEasting, cy = crd.CoordNorthing;
    if (PlanRotationAngle != 0) {
        // Plans turn clockwise about the minimum corner of their view window.
        const double ax = PlanDrawContext.viewMinX, ay = PlanDrawContext.viewMinY;
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(sx, sy, PlanRotationAngle, ax, ay, sx, sy);
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(ex, ey, PlanRotationAngle, ax, ay, ex, ey);
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(cx, cy, PlanRotationAngle, ax, ay, cx, cy);
    }
    f.startX = sx, f.startY = sy, f.endX = ex, f.endY = ey;
    const BearingDistance bl = bearingDistance(sx, sy, ex, ey);
    const double b = bl.bearing;
    double along = 0, o = 0;
    // The offset of crd moves start and end along the perpendicular, so the dimension line runs
    // parallel to the measured line through crd.
    alongAndOffset(sx, sy, b, cx, cy, along, o);
    const Point2 p1 = polar(sx, sy, b + MATHSLIB::PI / 2, o);
    const Point2 p2 = polar(ex, ey, b + MATHSLIB::PI / 2, o);
    f.p1X = p1.x, f.p1Y = p1.y, f.p2X = p2.x, f.p2Y = p2.y;

    f.arrowStyle = arrowStyle_;  // the stored style, not the repaired read
    const double ax = ArrowXHeight(), ay = ArrowYHeight();
    // Tip first, then the two wings, which sit ay back from the tip along 'along' and ax/2 to
    // either side.
    const auto arrow = [&](const Point2& tip, double along, double across, std::array<double, 3>& xs,
                           std::array<double, 3>& ys) {
        const Point2 a = polar(tip.x, tip.y, along, ay);
        const Point2 bPt = polar(a.x, a.y, across, ax / 2);
        const Point2 d = polar(a.x, a.y, across, -ax / 2);
        xs = {tip.x, bPt.x, d.x};
        ys = {tip.y, bPt.y, d.y};
    };
    arrow(p1, b, b + MATHSLIB::PI / 2, f.startArrowX, f.startArrowY);
    // The reverse bearing points the end arrow's base back toward the start.
    const double b2 = bearingDistance(ex, ey, sx, sy).bearing;
    arrow(p2, b2, b2 - MATHSLIB::PI / 2, f.endArrowX, f.endArrowY);
    f.colour = colour_;

    // Text appears only once the offset point is fixed; the rubber-band figure while placing has
    // none.
    if (offsetCoords_) {
        // The midpoint of the dimension line taken back half its length: its start.
        const Point2 anchor = polar((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, b + MATHSLIB::PI, bl.distance / 2);
        f.hasText = true;
        f.text = measurementText();
        f.font = DimensionFont();
        f.textAngle = MATHSLIB::bearingToMathAngle(b);
        f.textHeight = textHeight();
        f.textX = anchor.x, f.textY = anchor.y;
    }
    return f;
}

// Without crd the stored offset point is used; Remove is passed on to the painter as a bool.
void Dimension::drawit(kvr::ui::DrawingSurface* pic, const Coordinate* crd, int Remove) const {
    if (!crd) crd = offsetCoords();
    if (!crd) return;
    const std::optional<DimensionFigure> f = figure(*crd);
    if (!f || !registeredPainter) return;
    registeredPainter(pic, *f, Remove != 0);
}

// Clicks fill start, then end, then ask for a style and fix the offset point at the mouse; later
// clicks change nothing. Only a cancelled style dialog returns false, leaving the offset unset so
// the next click asks again.
bool Dimension::addPoint(kvr::ui::DrawingSurface* pic, double x, double y, double z, double mouseX, double mouseY) {
    DrawModeScope mode(pic);
    if (!startCoords_) {
        startCoords_ = Coordinate{x, y, z};
        return true;
    }
    if (!endCoords_) {
        endCoords_ = Coordinate{x, y, z};
        // The rubber-band line that mouseMove left is drawn once more, which in not-xor mode
        // erases it.
        if (pic && trackCoords_)
            pic->Line(startCoords_->CoordEasting, startCoords_->CoordNorthing, trackCoords_->CoordEasting,
                      trackCoords_->CoordNorthing);
        trackCoords_.reset();
        return true;
    }
    if (offsetCoords_) return true;
    const std::optional<DimensionStyleChoice> style = askDimensionStyle();
    // The rubber-band dimension goes; a second drawing in the not-xor mode
    // erases it. Its point goes with it, so that the next mouse move or click
    // does not draw it back.
    if (trackCoords_) drawit(pic, &*trackCoords_, 0);
    trackCoords_.reset();
    if (!style) return false;
    prefix = style->prefix;
    showHD = style->showHD;
    showSD = style->showSD;
    showGrade = style->showGrade;
    showBrg = style->showBrg;
    showHtDiff = style->showHtDiff;
    setColour(style->colour);
    setArrowStyle(style->arrowStyle);
    setTextHeight(style->textHeight);
    setArrowXHeight(style->arrowX);
    setArrowYHeight(style->arrowY);
    setDimensionFont(style->font);
    // The mouse position, not (x, y), becomes the offset point; the offset is recomputed from it
    // from now on.
    offsetCoords_ = Coordinate{mouseX, mouseY, 0};
    givenOffset_.reset();
    drawit(pic, &*offsetCoords_, 0);
    return true;
}

// Before the end point, rubber-bands a line from the start; between end and offset, a whole
// dimension; otherwise nothing. Each move erases the previous drawing by drawing it again.
void Dimension::mouseMove(kvr::ui::DrawingSurface* pic, double x, double y) {
    if (!pic) return;
    DrawModeScope mode(pic);
    if (!startCoords_ || offsetCoords_) return;
    const Coordinate& s = *startCoords_;
    if (!endCoords_) {
        if (trackCoords_)
            pic->Line(s.CoordEasting, s.CoordNorthing, trackCoords_->CoordEasting, trackCoords_->CoordNorthing);
        trackCoords_ = Coordinate{x, y, 0};
        pic->Line(s.CoordEasting, s.CoordNorthing, x, y);
        return;
    }
    if (trackCoords_)
        drawit(pic, &*trackCoords_, 0);
    trackCoords_ = Coordinate{x, y, 0};
    drawit(pic, &*trackCoords_, 0);
}

// Fourteen slots with 0 unused: 1-2 and 3-4 the extension lines, 5-6 the dimension line, 7-9 and
// 10-12 the arrows (wing, tip, wing), 13 the text point; count ends at 13. Unlike figure, no plan
// rotation is applied.
DimensionGeometry Dimension::getDimensionGeometry() const {
    DimensionGeometry g;
    g.vertices.assign(14, DimensionVertex{});
    if (!startCoords_ || !endCoords_) return g;
    const Coordinate& s = *startCoords_;
    const Coordinate& e = *endCoords_;
    g.basePoint = {s.CoordEasting, s.CoordNorthing, 0};
    const double b = bearingDistance(s.CoordEasting, s.CoordNorthing, e.CoordEasting, e.CoordNorthing).bearing;
    g.bearing = b;
    // Without the offset point the dimension line lies on the measured line.
    double along = 0, o = 0;
    // Without the offset point o stays 0.
    if (offsetCoords_)
        alongAndOffset(s.CoordEasting, s.CoordNorthing, b, offsetCoords_->CoordEasting, offsetCoords_->CoordNorthing,
                       along, o);
    const Point2 p1 = polar(s.CoordEasting, s.CoordNorthing, b + MATHSLIB::PI / 2, o);
    const Point2 p2 = polar(e.CoordEasting, e.CoordNorthing, b + MATHSLIB::PI / 2, o);
    const auto put = [&](int i, double x, double y) {
        g.vertices[i] = {x, y, 0};
        g.count = i;
    };
    put(1, s.CoordEasting, s.CoordNorthing);
    put(2, p1.x, p1.y);
    put(3, e.CoordEasting, e.CoordNorthing);
    put(4, p2.x, p2.y);
    put(5, p1.x, p1.y);
    put(6, p2.x, p2.y);
    const double ax = ArrowXHeight(), ay = ArrowYHeight();
    {
        const Point2 a = polar(p1.x, p1.y, b, ay);
        const Point2 bPt = polar(a.x, a.y, b + MATHSLIB::PI / 2, ax / 2);
        const Point2 d = polar(a.x, a.y, b + MATHSLIB::PI / 2, -ax / 2);
        put(7, d.x, d.y);
        put(8, p1.x, p1.y);
        put(9, bPt.x, bPt.y);
    }
    {
        const Point2 a = polar(p2.x, p2.y, b + MATHSLIB::PI, ay);
        const Point2 bPt = polar(a.x, a.y, b + 3 * MATHSLIB::PI / 2, ax / 2);
        const Point2 d = polar(a.x, a.y, b + 3 * MATHSLIB::PI / 2, -ax / 2);
        put(10, bPt.x, bPt.y);
        put(11, p2.x, p2.y);
        put(12, d.x, d.y);
    }
    g.arrowStyle = ArrowStyle();
    g.font = DimensionFont();
    g.textHeight = textHeight();
    g.colour = Colour();
    g.textBearing = b;
    g.text = offsetCoords_ ? measurementText() : std::string();
    double tx = 0, ty = 0;
    // The text point comes from geomcalc::PRC on the dimension line's midpoint with the
    // perpendicular bearing and the text height.
    geomcalc::PRC((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, b + MATHSLIB::PI / 2, g.textHeight, tx, ty);
    put(13, tx, ty);
    return g;
}

// Replays the first two clicks with no picture, so nothing is drawn and no style is asked for;
// setOffset then keeps the record's offset exactly.
Dimension Dimension::fromRecord(const PRESENT::DimensionRecord& r) {
    Dimension d;
    d.addPoint(nullptr, r.start[0], r.start[1], r.start[2], 0, 0);
    d.addPoint(nullptr, r.end[0], r.end[1], r.end[2], 0, 0);
    d.setOffset(r.offset);
    d.showHD = r.showHD;
    d.showSD = r.showSD;
    d.showGrade = r.showGrade;
    d.showBrg = r.showBrg;
    d.showHtDiff = r.showHtDiff;
    d.prefix = r.prefix;
    d.setTextHeight(r.textHeight);
    d.setArrowXHeight(r.arrowXHeight);
    d.setArrowYHeight(r.arrowYHeight);
    d.setColour(static_cast<uint32_t>(r.colour));
    d.setArrowStyle(r.arrowStyle);
    d.setDimensionFont(r.font);
    return d;
}

// Missing points leave the record's own defaults; the repairing getters store defaults in place of
// invalid values.
PRESENT::DimensionRecord Dimension::record() const {
    PRESENT::DimensionRecord r;
    if (const Coordinate* s = getStartCoords()) r.start = {s->CoordEasting, s->CoordNorthing, s->CoordLevel};
    if (const Coordinate* e = getEndCoords()) r.end = {e->CoordEasting, e->CoordNorthing, e->CoordLevel};
    r.offset = offset();
    r.showHD = showHD;
    r.showSD = showSD;
    r.showGrade = showGrade;
    r.showBrg = showBrg;
    r.showHtDiff = showHtDiff;
    r.prefix = prefix;
    r.textHeight = textHeight();
    r.arrowXHeight = ArrowXHeight();
    r.arrowYHeight = ArrowYHeight();
    r.colour = static_cast<int32_t>(Colour());
    r.arrowStyle = static_cast<int16_t>(ArrowStyle());
    r.font = DimensionFont();
    return r;
}
