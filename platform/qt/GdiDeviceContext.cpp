#include "GdiDeviceContext.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace kvr::gdi {

HGDIOBJ ExtCreatePen(int style, int width, uint32_t colour) {
    LogPen lp;
    lp.style = style;
    lp.width = width;
    lp.colour = colour;
    return std::make_shared<Pen>(lp);
}

HGDIOBJ CreateFontIndirect(const LogFont& lf) { return std::make_shared<Font>(lf); }

std::optional<LogPen> GetPenObject(const HGDIOBJ& obj) {
    if (auto* p = dynamic_cast<const Pen*>(obj.get())) return p->logPen;
    return std::nullopt;
}

std::optional<LogFont> GetFontObject(const HGDIOBJ& obj) {
    if (auto* f = dynamic_cast<const Font*>(obj.get())) return f->logFont;
    return std::nullopt;
}

DeviceContext::DeviceContext() {
    // The stock objects a fresh device context starts with: a black solid
    // pen one pixel wide and the default font.
    pen_ = ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, 0);
    font_ = CreateFontIndirect(LogFont{});
}

HGDIOBJ DeviceContext::SelectObject(const HGDIOBJ& obj) {
    if (dynamic_cast<const Pen*>(obj.get())) {
        HGDIOBJ old = pen_;
        pen_ = obj;
        return old;
    }
    if (dynamic_cast<const Font*>(obj.get())) {
        HGDIOBJ old = font_;
        font_ = obj;
        return old;
    }
    return nullptr;
}

LogPen DeviceContext::penDescription() const { return GetPenObject(pen_).value_or(LogPen{}); }
LogFont DeviceContext::fontDescription() const { return GetFontObject(font_).value_or(LogFont{}); }

void DeviceContext::MoveToEx(int x, int y, int* oldX, int* oldY) {
    if (oldX) *oldX = x_;
    if (oldY) *oldY = y_;
    x_ = x;
    y_ = y;
}

void DeviceContext::LineTo(int x, int y) {
    drawLine(x_, y_, x, y);
    x_ = x;
    y_ = y;
}

void DeviceContext::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // Device y runs down, so anticlockwise on the page is the negated angle.
    const double a0 = std::atan2(cy - ys, xs - cx) * 180 / M_PI;
    const double a1 = std::atan2(cy - ye, xe - cx) * 180 / M_PI;
    double span = std::fmod(a1 - a0 + 720, 360.0);
    if (span == 0) span = 360;
    drawArc(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom), a0, span);
}

int DeviceContext::SetBkMode(int mode) {
    const int old = bkMode_;
    bkMode_ = mode;
    return old;
}

uint32_t DeviceContext::SetTextColor(uint32_t colour) {
    const uint32_t old = textColour_;
    textColour_ = colour;
    return old;
}

void DeviceContext::TextOut(int x, int y, const std::string& text) { drawText(x, y, text); }

Size DeviceContext::GetTextExtentPoint32(const std::string& text) {
    // Without a device to measure on: an average character is half the height wide.
    const int h = std::abs(fontDescription().height);
    return {static_cast<int>(text.size()) * h / 2, h};
}

TextMetric DeviceContext::GetTextMetrics() {
    const int h = std::abs(fontDescription().height);
    TextMetric tm;
    tm.height = h;
    tm.ascent = h * 4 / 5;
    tm.descent = h - tm.ascent;
    tm.pitchAndFamily = 0x20 | 0x06 | 0x01;  // swiss, TrueType vector, variable pitch
    return tm;
}

namespace {

QColor qcolour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPen qpen(const LogPen& lp) {
    QPen pen(qcolour(lp.colour));
    if (lp.geometric()) {
        pen.setWidth(std::max(1, lp.width));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
    }
    switch (lp.penStyle()) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_NULL: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

// The Qt font for a font description, sized in the device's pixels.
QFont qfont(const LogFont& lf, QPaintDevice* device) {
    QFont f(lf.faceName.empty() ? QStringLiteral("DejaVu Sans") : QString::fromStdString(lf.faceName));
    f.setWeight(lf.weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.italic);
    int h = lf.height;
    if (h == 0) h = -std::max(1, device ? device->logicalDpiY() * 10 / 72 : 13);
    if (h < 0) {
        // Character height: the em size.
        f.setPixelSize(-h);
    } else {
        // Cell height: ascent plus descent.
        f.setPixelSize(h);
        const double cell = QFontMetricsF(f, device).height();
        if (cell > 0) f.setPixelSize(std::max(1, int(std::lround(h * h / cell))));
    }
    return f;
}

}  // namespace

PainterDeviceContext::PainterDeviceContext(QPaintDevice* device, QPainter* painter, int numColors)
    : device_(device), painter_(painter), numColors_(numColors) {}

int PainterDeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case HORZSIZE: return device_->widthMM();
    case VERTSIZE: return device_->heightMM();
    case HORZRES: return device_->width();
    case VERTRES: return device_->height();
    case NUMCOLORS: return numColors_;
    case LOGPIXELSX: return device_->logicalDpiX();
    case LOGPIXELSY: return device_->logicalDpiY();
    default: return 0;
    }
}

Size PainterDeviceContext::GetTextExtentPoint32(const std::string& text) {
    const QFontMetricsF fm(qfont(fontDescription(), device_), device_);
    return {int(std::lround(fm.horizontalAdvance(QString::fromStdString(text)))), int(std::lround(fm.height()))};
}

TextMetric PainterDeviceContext::GetTextMetrics() {
    const QFont f = qfont(fontDescription(), device_);
    const QFontMetricsF fm(f, device_);
    TextMetric tm;
    tm.ascent = int(std::lround(fm.ascent()));
    tm.descent = int(std::lround(fm.descent()));
    tm.height = tm.ascent + tm.descent;
    const QFontInfo info(f);
    int family = 0x20;  // swiss
    if (info.fixedPitch()) family = 0x30;  // modern
    else if (info.styleHint() == QFont::Serif) family = 0x10;  // roman
    tm.pitchAndFamily = family | 0x06 | (info.fixedPitch() ? 0 : 0x01);
    return tm;
}

void PainterDeviceContext::drawLine(int x1, int y1, int x2, int y2) {
    if (!painter_) return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(qpen(penDescription()));
    painter_->drawLine(x1, y1, x2, y2);
    painter_->restore();
}

void PainterDeviceContext::drawArc(int left, int top, int right, int bottom, double startDeg, double spanDeg) {
    if (!painter_) return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(qpen(penDescription()));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawArc(QRect(left, top, right - left, bottom - top), static_cast<int>(std::lround(startDeg * 16)),
                      static_cast<int>(std::lround(spanDeg * 16)));
    painter_->restore();
}

void PainterDeviceContext::drawText(int x, int y, const std::string& text) {
    if (!painter_) return;
    const LogFont lf = fontDescription();
    QFont f = qfont(lf, device_);
    if (!textSmoothing()) f.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromStdString(text);
    painter_->save();
    painter_->setFont(f);
    const QFontMetricsF fm(f, device_);
    painter_->translate(x, y);
    painter_->rotate(-lf.escapement / 10.0);  // anticlockwise on a y-down device
    if (bkMode() == OPAQUE) painter_->fillRect(QRectF(0, 0, fm.horizontalAdvance(s), fm.height()), Qt::white);
    painter_->setPen(qcolour(textColor()));
    painter_->drawText(QPointF(0, fm.ascent()), s);
    painter_->restore();
}

}  // namespace kvr::gdi
