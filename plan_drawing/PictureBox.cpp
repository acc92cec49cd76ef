/*
 * Draws on a QImage through one lazily begun QPainter, queuing work so large plans need few
 * painter calls. pixelLine queues lines under one PenKey, and pixelEllipse queues small dot
 * rectangles under one colour. Each flushes the other kind first, so at most one queue holds
 * anything and drawing order is kept. activePainter, hDC and image flush both queues before
 * handing out the painter or the image, so anything else drawn lands above what was queued.
 * image() also ends the painter and detaches the device context; the next drawing call begins the
 * painter again.
 */
#include "PictureBox.h"

#include <QPen>

#include "ScreenMetrics.h"

namespace kvr::plan {

namespace {
QColor qcolour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace

PictureBox::PictureBox(int widthPixels, int heightPixels, double twipsPerPixel)
    : tpp_(twipsPerPixel > 0 ? twipsPerPixel : kvr::ui::screenTwipsPerPixelX()) {
    if (widthPixels > 0 && heightPixels > 0) {
        image_ = QImage(widthPixels, heightPixels, QImage::Format_RGB32);
        // 1440 twips make an inch. For example, 15 twips per pixel gives 96 dpi and 96/0.0254 +
        // 0.5, so 3780 dots per metre.
        const int dotsPerMetre = static_cast<int>(1440.0 / tpp_ / 0.0254 + 0.5);
        image_.setDotsPerMeterX(dotsPerMetre);
        image_.setDotsPerMeterY(dotsPerMetre);
    }
    // Cls begins the painter to paint BackColor. For a zero-sized picture there is no painter and
    // nothing is filled.
    Cls();
}

PictureBox::~PictureBox() {
    if (painter_.isActive()) painter_.end();
}

QPainter* PictureBox::painterOrNull() {
    if (image_.isNull()) return nullptr;
    // The painter is begun on first need and stays active until image() or destruction.
    if (!painter_.isActive() && !painter_.begin(&image_)) return nullptr;
    return &painter_;
}

QPainter* PictureBox::activePainter() {
    flushLines();
    return painterOrNull();
}

kvr::gdi::DeviceContext& PictureBox::hDC() {
    QPainter* p = activePainter();
    // The device context is made once. The painter is set again on every call because image() may
    // have ended and detached it.
    if (!dc_) dc_ = std::make_unique<kvr::gdi::PainterDeviceContext>(&image_, p, 1 << 24);
    dc_->setPainter(p);
    return *dc_;
}

void PictureBox::pixelLine(int x1, int y1, int x2, int y2) {
    if (image_.isNull()) return;
    flushDots();
    const PenKey key{ForeColor(), DrawWidth(), DrawStyle(), DrawMode()};
    // A change of pen draws the old batch first, so each drawLines call uses one pen.
    if (!pending_.empty() && !(key == pendingPen_)) flushLines();
    pendingPen_ = key;
    pending_.emplace_back(x1, y1, x2, y2);
    if (pending_.size() >= 65536) flushLines();
}

void PictureBox::pixelEllipse(int left, int top, int right, int bottom) {
    if (image_.isNull()) return;
    const QRect dot = ellipseDot(left, top, right, bottom, DrawWidth());
    // Only non-empty dots in DrawMode 13 whose DrawStyle is not 5 are queued. Anything else goes
    // to DrawingSurface's own pixelEllipse.
    if (dot.isEmpty() || DrawMode() != 13 || DrawStyle() == 5) {
        DrawingSurface::pixelEllipse(left, top, right, bottom);
        return;
    }
    // Queued lines are drawn before any dot is queued, keeping the order of drawing.
    if (!pending_.empty()) flushLines();
    if (!dots_.empty() && dotColour_ != ForeColor()) flushDots();
    dotColour_ = ForeColor();
    dots_.push_back(dot);
    if (dots_.size() >= 65536) flushDots();
}

void PictureBox::flushDots() {
    if (dots_.empty()) return;
    if (QPainter* p = painterOrNull()) {
        const QColor c = qcolour(dotColour_);
        for (const QRect& r : dots_) p->fillRect(r, c);
    }
    dots_.clear();
}

void PictureBox::flushLines() {
    flushDots();
    if (pending_.empty()) return;
    QPainter* p = painterOrNull();
    if (p) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        const int mode = pendingPen_.mode;
        // DrawModes 6, 7 and 10 map to raster operations; every other mode draws normally.
        p->setCompositionMode(mode == 6    ? QPainter::RasterOp_NotDestination
                              : mode == 7  ? QPainter::RasterOp_SourceXorDestination
                              : mode == 10 ? QPainter::RasterOp_NotSourceXorDestination
                                           : QPainter::CompositionMode_SourceOver);
        p->setPen(penOf(pendingPen_.colour, pendingPen_.width, pendingPen_.style));
        p->drawLines(pending_.data(), static_cast<int>(pending_.size()));
        p->restore();
    }
    // The queue is cleared even without a painter, so lines on a null image are dropped.
    pending_.clear();
}

void PictureBox::Cls() {
    // Cls discards both queues without drawing them, since the fill would cover them anyway.
    pending_.clear();
    dots_.clear();
    if (QPainter* p = painterOrNull()) p->fillRect(image_.rect(), qcolour(BackColor()));
    setCurrentX(0);
    setCurrentY(0);
}

const QImage& PictureBox::image() {
    flushLines();
    if (painter_.isActive()) painter_.end();
    if (dc_) dc_->setPainter(nullptr);
    return image_;
}

}  // namespace kvr::plan
