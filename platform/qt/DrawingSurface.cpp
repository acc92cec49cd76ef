/*
 * Implements DrawingSurface's drawing on the QPainter from activePainter(), and does nothing when
 * there is none or it is inactive. Each drawing call opens a PainterScope, which saves the
 * painter, turns antialiasing off and picks the pixel combination from DrawMode. It then sets the
 * pen from statePen and the brush from stateFillBrush. Scale-unit calls convert coordinates with
 * toPixelX and toPixelY, skip non-finite results, and move the current point even when nothing is
 * drawn. Text metrics are converted from pixels back into scale units.
 */
#include "DrawingSurface.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace kvr::ui {

namespace {

// Colours are 0x00BBGGRR with red in the low byte, so 0x0000FF gives red 255, green 0, blue 0.
QColor qcolour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Modes 6, 7 and 10 become raster operations only on a QImage; on any other device, and for any
// other mode, the painter's normal source-over drawing is used.
QPainter::CompositionMode compositionOf(int drawMode, const QPainter& p) {
    // Pixel combinations exist only on raster devices.
    if (p.device() && p.device()->devType() != QInternal::Image) return QPainter::CompositionMode_SourceOver;
    switch (drawMode) {
    case 6: return QPainter::RasterOp_NotDestination;
    case 7: return QPainter::RasterOp_SourceXorDestination;
    case 10: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Saves the painter, sets the drawing mode, and restores on leaving.
class PainterScope {
public:
    // Saving first lets the destructor's restore undo the hint and mode here, along with any pen,
    // brush or font the caller sets inside the scope; copying is deleted so restore runs once per
    // save.
    PainterScope(QPainter& p, int drawMode) : p_(p) {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setCompositionMode(compositionOf(drawMode, p_));
    }
    ~PainterScope() { p_.restore(); }
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    QPainter& p_;
};

}  // namespace

// The broken styles apply only at width exactly 1, so width 3 with style 1 draws a solid line;
// style 5 gives no pen at any width, and style 6 or an unknown style draws solid.
QPen DrawingSurface::penOf(uint32_t colour, int drawWidth, int drawStyle) {
    QPen pen(qcolour(colour));
    pen.setWidth(drawWidth);
    Qt::PenStyle style = Qt::SolidLine;
    if (drawWidth == 1) {
        switch (drawStyle) {
        case 1: style = Qt::DashLine; break;
        case 2: style = Qt::DotLine; break;
        case 3: style = Qt::DashDotLine; break;
        case 4: style = Qt::DashDotDotLine; break;
        default: break;
        }
    }
    if (drawStyle == 5) style = Qt::NoPen;
    pen.setStyle(style);
    return pen;
}

// FillStyle indexes the table directly, so 1 (the default) gives no brush; any value outside 0 to
// 7 also gives no brush.
QBrush DrawingSurface::stateFillBrush() const {
    static constexpr Qt::BrushStyle Styles[] = {Qt::SolidPattern, Qt::NoBrush,    Qt::HorPattern,   Qt::VerPattern,
                                                Qt::BDiagPattern,  Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    if (fillStyle_ < 0 || fillStyle_ > 7) return QBrush(Qt::NoBrush);
    return QBrush(qcolour(fillColor_), Styles[fillStyle_]);
}

// Takes device pixels directly: no scale conversion, and the current point is left unchanged.
void DrawingSurface::pixelLine(int x1, int y1, int x2, int y2) {
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    PainterScope scope(*p, drawMode_);
    p->setPen(statePen(foreColor_));
    p->drawLine(x1, y1, x2, y2);
}

void DrawingSurface::pixelEllipse(int left, int top, int right, int bottom) {
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    PainterScope scope(*p, drawMode_);
    // A box of at most 2 pixels each way becomes a filled square in ForeColor with no outline;
    // DrawStyle 5 draws nothing at all.
    if (const QRect dot = ellipseDot(left, top, right, bottom, drawWidth_); !dot.isEmpty()) {
        if (drawStyle_ != 5) p->fillRect(dot, qcolour(foreColor_));
        return;
    }
    p->setPen(statePen(foreColor_));
    p->setBrush(stateFillBrush());
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
    // For left 0 and right 10 the QRect is 11 wide, and the ellipse is drawn in a rectangle 9 wide
    // from the left edge; clamping at 0 keeps the size from going negative.
    p->drawEllipse(QRect(box.topLeft(), QSize(std::max(box.width() - 2, 0), std::max(box.height() - 2, 0))));
}

QRect DrawingSurface::ellipseDot(int left, int top, int right, int bottom, int drawWidth) {
    const int w = std::abs(right - left), h = std::abs(bottom - top);
    if (w > 2 || h > 2) return {};
    const int side = std::max({w, h, drawWidth, 1});
    // Example: left 3, right 5, top 3, bottom 4, width 1 give w 2, h 1, side 2, x = floor(6/2) =
    // 3, y = floor(5/2) = 2, a 2 by 2 square at (3, 2).
    const int x = static_cast<int>(std::floor((std::min(left, right) + std::max(left, right) - side) / 2.0));
    const int y = static_cast<int>(std::floor((std::min(top, bottom) + std::max(top, bottom) - side) / 2.0));
    return QRect(x, y, side, side);
}

void DrawingSurface::Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, foreColor_); }

void DrawingSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour, bool box, bool boxFilled) {
    // The current point moves before the painter check, so it advances even when nothing can be
    // drawn.
    currentX_ = x2;
    currentY_ = y2;
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    PainterScope scope(*p, drawMode_);
    p->setPen(statePen(colour));
    const QPointF a(toPixelX(x1), toPixelY(y1)), b(toPixelX(x2), toPixelY(y2));
    // A zero ScaleWidth or ScaleHeight makes toPixelX or toPixelY divide by zero; the infinite or
    // NaN result is caught here.
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    if (box) {
        // With boxFilled the box is filled solid in the line's colour, whatever FillStyle is.
        p->setBrush(boxFilled ? QBrush(qcolour(colour)) : stateFillBrush());
        p->drawRect(QRectF(a, b).normalized());
    } else {
        p->drawLine(a, b);
    }
}

void DrawingSurface::Circle(double x, double y, double radius, std::optional<uint32_t> colour) {
    currentX_ = x;
    currentY_ = y;
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    // The radius is converted with the horizontal scale only and made positive, so a negative
    // ScaleWidth still gives a round circle.
    const double r = std::abs(radius * ClientWidth() / ScaleWidth());
    const QPointF c(toPixelX(x), toPixelY(y));
    if (!std::isfinite(r) || !std::isfinite(c.x()) || !std::isfinite(c.y())) return;
    PainterScope scope(*p, drawMode_);
    p->setPen(statePen(colour.value_or(foreColor_)));
    p->setBrush(stateFillBrush());
    p->drawEllipse(c, r, r);
}

void DrawingSurface::Arc(double x, double y, double radius, double startAngle, double endAngle,
                         std::optional<uint32_t> colour) {
    currentX_ = x;
    currentY_ = y;
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    const double r = std::abs(radius * ClientWidth() / ScaleWidth());
    const QPointF c(toPixelX(x), toPixelY(y));
    if (!std::isfinite(r) || !std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle))
        return;
    constexpr double TwoPi = 6.28318530717958647692;
    double span = std::fmod(endAngle - startAngle, TwoPi);
    // The span lies in (0, 2π], so equal start and end angles draw a full circle; start 3π/2 and
    // end π/2 give -π, which becomes π.
    if (span <= 0) span += TwoPi;
    // Sixteenths of a degree, as the painter takes them; a y axis pointing
    // up on the surface shows anticlockwise as the painter's anticlockwise.
    const bool yUp = ScaleHeight() < 0, xRight = ScaleWidth() > 0;
    const double sign = yUp == xRight ? 1.0 : -1.0;
    double start = startAngle;
    if (!xRight) start = TwoPi / 2 - start;
    if (!yUp) start = -start;
    // With the default twips scale, yUp is false and xRight true, so sign is -1; start π/2 becomes
    // -π/2, giving a16 = -1440, and a span of π/2 gives s16 = -1440.
    const int a16 = static_cast<int>(std::lround(start * 180 / (TwoPi / 2) * 16));
    const int s16 = static_cast<int>(std::lround(sign * span * 180 / (TwoPi / 2) * 16));
    PainterScope scope(*p, drawMode_);
    p->setPen(statePen(colour.value_or(foreColor_)));
    p->setBrush(Qt::NoBrush);
    p->drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a16, s16);
}

void DrawingSurface::PSet(double x, double y, std::optional<uint32_t> colour) {
    currentX_ = x;
    currentY_ = y;
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    const double px = toPixelX(x), py = toPixelY(y);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    PainterScope scope(*p, drawMode_);
    const QColor c = qcolour(colour.value_or(foreColor_));
    // Wider dots are filled squares centred on the point: width 4 at (10, 10) fills from 8 to 12.
    if (drawWidth_ <= 1) {
        p->setPen(c);
        p->drawPoint(QPointF(px, py));
    } else {
        const double h = drawWidth_ / 2.0;
        p->fillRect(QRectF(px - h, py - h, drawWidth_, drawWidth_), c);
    }
}

namespace {

QFont surfaceFont(const DrawingSurface& s, QPaintDevice* device) {
    QFont f(QString::fromStdString(s.FontName()));
    // A size of zero or less becomes 1 point so the font always has a positive size.
    f.setPointSizeF(s.FontSize() > 0 ? s.FontSize() : 1.0);
    f.setBold(s.FontBold());
    f.setItalic(s.FontItalic());
    Q_UNUSED(device);
    return f;
}

}  // namespace

double DrawingSurface::TextWidth(const std::string& text) {
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return 0;
    const QFontMetricsF fm(surfaceFont(*this, p->device()), p->device());
    // Pixels times ScaleWidth over ClientWidth give scale units: 50 pixels on a 500-pixel client
    // with ScaleWidth 100 give 10.
    return fm.horizontalAdvance(QString::fromStdString(text)) * ScaleWidth() / ClientWidth();
}

double DrawingSurface::TextHeight(const std::string& text) {
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return 0;
    const QFontMetricsF fm(surfaceFont(*this, p->device()), p->device());
    return fm.height() * ScaleHeight() / ClientHeight();
}

void DrawingSurface::Print(const std::string& text) {
    QPainter* p = activePainter();
    if (!p || !p->isActive()) return;
    const QFont f = surfaceFont(*this, p->device());
    const QFontMetricsF fm(f, p->device());
    const double px = toPixelX(currentX_), py = toPixelY(currentY_);
    if (std::isfinite(px) && std::isfinite(py)) {
        // Text always draws in copy-pen mode, whatever DrawMode is; the ascent is added because
        // drawText places its baseline at the point.
        PainterScope scope(*p, 13);
        p->setFont(f);
        p->setPen(qcolour(foreColor_));
        p->drawText(QPointF(px, py + fm.ascent()), QString::fromStdString(text));
    }
    // CurrentY advances by one line even when the text was skipped; CurrentX is left unchanged.
    currentY_ += fm.height() * ScaleHeight() / ClientHeight();
}

}  // namespace kvr::ui
