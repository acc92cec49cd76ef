/*
 * Keeps a copy of the model around a point that lies beyond its boundary, and draws two pictures:
 * a plan snapshot of the triangles with the point's triangle outlined, and a section from the
 * level extrapolated beyond the nearest edge to the point. PassInModel copies the model and draws
 * both pictures. Every drawSnapShot redraws the plan and then the section. press, move and release
 * turn the mouse, in the toolbar's mode, into windows to zoom to, zoom steps and pan steps,
 * keeping their anchor and band in the public view state.
 */
#include "BoundaryViews.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "DialogState.h"
#include "LIB_DRAW.h"
#include "MATHSLIB.h"
#include "PointFeatureVisibility.h"
#include "REMODEL32.h"
#include "RenderEngineModelArrays.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "VOLDTM.h"
#include "search.h"

namespace kvr::volumes {

namespace {
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t DarkBlue = 0x800000;  // 0x00BBGGRR: blue 128
constexpr int NotXorPen = 10;
constexpr int CopyPen = 13;

// A set NumberFormat always wins; otherwise single gives the shorter float text used for
// coordinates, against the double text used for levels.
std::string numberText(double v, bool single) {
    if (!kvr::NumberFormat.empty()) return kvr::rt::Format(v, kvr::NumberFormat);
    return single ? kvr::rt::CStrSingle(static_cast<float>(v)) : kvr::rt::CStr(v);
}
}  // namespace

BoundaryViews::BoundaryViews(int snapWidth, int snapHeight, int sectionWidth, int sectionHeight)
    : snap_(std::make_unique<kvr::plan::PictureBox>(snapWidth, snapHeight)),
      section_(std::make_unique<kvr::plan::PictureBox>(sectionWidth, sectionHeight)) {
    snap_->setBackColor(White);
    section_->setBackColor(White);
    snap_->Cls();
    section_->Cls();
}

void BoundaryViews::PassInModel(const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                                const kvr::FlatArray<double>& z, int32_t numcoords,
                                const kvr::FlatArray3<int32_t>& tri, const kvr::FlatArray3<int32_t>& adj,
                                const kvr::FlatArray<int16_t>& Con, int32_t NumTris, double tx_, double ty_,
                                double tz_, double TX2_, double TY2_, double TX3_, double TY3_, uint32_t col_) {
    // Negative counts are taken as an empty model.
    numcoords = std::max(numcoords, 0);
    NumTris = std::max(NumTris, 0);
    m_.X.redim(numcoords), m_.Y.redim(numcoords), m_.Z.redim(numcoords);
    m_.EdTri.redim(NumTris), m_.EdAdj.redim(NumTris), m_.EdCon.redim(NumTris), m_.EdLayers.redim(NumTris);
    m_.NumPts = numcoords;
    m_.NumTri = NumTris;
    // Starting at ±1e38 lets the first point set both ends; with no points the fallback extent
    // stays inverted.
    minX = minY = 1e38;
    maxX = maxY = -1e38;
    for (int32_t i = 1; i <= numcoords; ++i) {
        m_.X[i] = X.at(i), m_.Y[i] = Y.at(i), m_.Z[i] = z.at(i);
        minX = std::min(minX, m_.X[i]), minY = std::min(minY, m_.Y[i]);
        maxX = std::max(maxX, m_.X[i]), maxY = std::max(maxY, m_.Y[i]);
    }
    for (int32_t t = 1; t <= NumTris; ++t) {
        for (int k = 1; k <= 3; ++k) {
            // A corner or neighbour outside the model would be read later:
            // it is taken as none.
            const int32_t p = tri.at(t, k), n = adj.at(t, k);
            m_.EdTri(t, k) = p >= 1 && p <= numcoords ? p : 0;
            m_.EdAdj(t, k) = n >= 1 && n <= NumTris ? n : 0;
        }
        // A triangle keeps its Con value only when all three corners survived the check; otherwise
        // its code is 0.
        const bool whole = m_.EdTri(t, 1) && m_.EdTri(t, 2) && m_.EdTri(t, 3);
        m_.EdCon[t] = whole ? Con.at(t) : 0;
    }
    tx = tx_, ty = ty_, tz = tz_, TX2 = TX2_, TY2 = TY2_, TX3 = TX3_, TY3 = TY3_, col = col_;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    calcViewExtent(x1, y1, x2, y2);
    drawSnapShot(x1, x2, y1, y2, 0, 0);
}

void BoundaryViews::calcViewExtent(double& x1, double& y1, double& x2, double& y2) const {
    x1 = std::min({tx, TX2, TX3});
    x2 = std::max({tx, TX2, TX3});
    y1 = std::min({ty, TY2, TY3});
    y2 = std::max({ty, TY2, TY3});
    // Each axis widens by the point's distance from the box's middle: with tx 10 and corners from
    // x 0 to 30 the middle is 15, so dX is 5 and the view runs from -5 to 35.
    const double dX = std::fabs(tx - (x1 + x2) / 2);
    x1 -= dX, x2 += dX;
    const double dY = std::fabs(ty - (y1 + y2) / 2);
    y1 -= dY, y2 += dY;
}

void BoundaryViews::drawSnapShot(double x1, double x2, double y1, double y2, double dx, double dy) {
    drawSnapShot(x1, x2, y1, y2, dx, dy, 1);
}

void BoundaryViews::drawSnapShot(double x1, double x2, double y1, double y2, double dx, double dy, double margin) {
    kvr::plan::PictureBox& p = *snap_;
    p.setBackColor(White);
    p.Cls();
    // A drag can give its corners in either order, so they are sorted first.
    if (y1 > y2) std::swap(y1, y2);
    if (x1 > x2) std::swap(x1, x2);
    // A window under 0.001 across, such as zoomAll's all-zero one, falls back to the extent of the
    // model's points.
    if (MATHSLIB::calcPlanDistance(x1, y1, x2, y2) > 0.001)
        LIB_DRAW::scaleToFit(p, x1 + dx, x2 + dx, y1 + dy, y2 + dy, margin);
    else
        LIB_DRAW::scaleToFit(p, minX, maxX, minY, maxY, 1);
    REMODEL32::drawTriangleMesh(p, m_, m_.NumTri, col);
    p.Line(tx, ty, TX2, TY2, DarkBlue);
    p.Line(TX2, TY2, TX3, TY3, DarkBlue);
    p.Line(TX3, TY3, tx, ty, DarkBlue);
    feature_Render::drawPointHighlight(p, tx, ty, true, false);
    drawSection();
}

void BoundaryViews::drawSection() {
    kvr::plan::PictureBox& p = *section_;
    p.setBackColor(White);
    p.Cls();
    double ex = 0, ey = 0, e = VOLDTM::NoLevel;
    int32_t t = 0;
    const VOLDTM::Model model{m_.X, m_.Y, m_.Z, m_.EdTri, m_.EdAdj, m_.EdCon};
    bool found = false;
    // An exception from the extrapolation leaves found false and the section blank.
    try {
        found = VOLDTM::extrapolateLevelBeyondEdge(tx, ty, model, m_.NumTri, ex, ey, e, t);
    } catch (...) {
        found = false;
    }
    if (found) {
        const double d = MATHSLIB::calcPlanDistance(tx, ty, ex, ey);
        const double h = std::fabs(e - tz);
        // A width or height of 0 cannot be a scale: that axis keeps its
        // previous scale. Below a micrometre counts as 0, so that a level
        // that differs from the point's only by rounding does not blow the
        // picture's scale up.
        const double w = d + (d + d / 20) / 20;
        const double hh = h + (h + h / 20) / 20;
        if (w > 1e-6 && std::isfinite(w)) p.setScaleWidth(w);
        // A negative height makes levels rise upward; the picture spans from hh above the higher
        // of tz and e down to hh below it, so the lower of the two stays inside.
        if (hh > 1e-6 && std::isfinite(hh)) p.setScaleHeight(-2 * hh);
        if (std::isfinite(hh)) p.setScaleTop(std::max(tz, e) + hh);
        p.Line(0, e, d, e, p.ForeColor());
        feature_Render::drawPointHighlight(p, d, tz, true, false);
    }
}

void BoundaryViews::rubberBox(double x1, double y1, double x2, double y2) {
    kvr::plan::PictureBox& p = *snap_;
    p.setDrawMode(NotXorPen);
    p.Line(x1, y1, x2, y2, 0x000000, true);
    p.setDrawMode(CopyPen);
}

int32_t BoundaryViews::press(Mode mode, double x, double y) {
    // The first press in window mode only sets the anchor; its release arms the window, and the
    // next release ends it.
    if (mode == Mode::Window && !windowArmed) {
        anchorX = bandX = x;
        anchorY = bandY = y;
        return 0;
    }
    if (mode == Mode::Pan) {
        anchorX = x, anchorY = y;
        return 0;
    }
    if (mode == Mode::Realtime) {
        anchorY = y;
        return 0;
    }
    int32_t n = 0;
    // With no mode, or with window mode armed, the press picks the nearest model point, and a
    // result outside 1 to NumPts counts as none.
    if (search::findNearestPoint(x, y, m_.X, m_.Y, m_.Z, m_.NumPts, -1, n) && n >= 1 && n <= m_.NumPts) return n;
    return 0;
}

bool BoundaryViews::release(Mode mode, double x, double y) {
    if (mode != Mode::Window) return false;
    if (!windowArmed) {
        windowArmed = true;
        return false;
    }
    bandX = x, bandY = y;
    windowArmed = false;
    drawSnapShot(anchorX, bandX, anchorY, bandY, 0, 0);
    anchorX = anchorY = bandX = bandY = 0;
    return true;
}

void BoundaryViews::move(Mode mode, bool leftHeld, double x, double y) {
    kvr::plan::PictureBox& p = *snap_;
    // Drawing the old band again removes it in the not-XOR pen; the new band is then drawn and
    // remembered.
    if (mode == Mode::Window && windowArmed) {
        rubberBox(anchorX, anchorY, bandX, bandY);
        rubberBox(anchorX, anchorY, x, y);
        bandX = x, bandY = y;
    } else if (mode == Mode::Realtime && leftHeld) {
        // Only every third move redraws, because two moves are skipped after each redraw.
        if (skipMoves > 0) {
            --skipMoves;
        } else {
            skipMoves = 2;
            const double a = static_cast<float>(anchorY);
            // A y larger than the last one shrinks the window about its centre to 0.9 of its size,
            // for example a width of 100 to 90; a smaller y enlarges it to 1.1; an unchanged y
            // redraws nothing.
            const double f = a < y ? 0.9 : a > y ? 1.1 : 0;
            if (f != 0) {
                const double cx = p.ScaleLeft() + p.ScaleWidth() / 2, cy = p.ScaleTop() + p.ScaleHeight() / 2;
                const double hw = f * p.ScaleWidth() / 2, hh = f * p.ScaleHeight() / 2;
                drawSnapShot(cx - hw, cx + hw, cy - hh, cy + hh, 0, 0, 0);
            }
        }
        // anchorY follows every move, skipped ones included, so each step compares with the move
        // just before.
        anchorY = y;
    } else if (mode == Mode::Pan && leftHeld) {
        if (skipMoves > 0) {
            --skipMoves;
        } else {
            skipMoves = 2;
            const double left = p.ScaleLeft(), top = p.ScaleTop();
            drawSnapShot(left, left + p.ScaleWidth(), top - std::fabs(p.ScaleHeight()), top, anchorX - x,
                         anchorY - y, 0);
        }
    }
    xText_ = numberText(x, true);
    yText_ = numberText(y, true);
    int32_t t = 0;
    // t stays 0 when the pointer is on no triangle, and the Z label then reads n/a.
    const double level = RenderEngine::GetLevelAtPoint32(x, y, m_, t);
    zText_ = t == 0 ? "n/a" : numberText(level, false);
}

}  // namespace kvr::volumes
