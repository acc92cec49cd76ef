// Drawing a placed raster picture onto its destination: turned through the
// picture library and ANDed over its bounding box (Draw), or culled against
// the view window first (Draw_Image); and the extents of a picture in a
// turned view.
#include <FreeImage.h>

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <limits>

#include "DrawingSurface.h"
#include "Errors.h"
#include "Interaction.h"
#include "KVRImage.h"
#include "KVRImageSupport.h"
#include "MATHSLIB.h"
#include "PrinterObject.h"
#include "Raster.h"
#include "geomcalc.h"

namespace raster {

namespace {

// HalfPi and ThreeHalfPi mark the quarter-turn boundaries that ReturnImageExtents uses to decide
// how much of rotation_ to take off before it asks for the inscribed corners.
constexpr double HalfPi = 1.570796326794895;
constexpr double ThreeHalfPi = 4.712388980384685;

// Releases the bitmaps a drawing holds on every way out.
struct HeldBitmaps {
    // Both bitmap pointers start null and are filled only by LoadFromFile and Rotate. The
    // destructor unloads them on every return, including the early return after a failed load.
    Imaging& imaging;
    FIBITMAP* picture = nullptr;
    FIBITMAP* turned = nullptr;
    ~HeldBitmaps() {
        imaging.Unload(turned);
        imaging.Unload(picture);
    }
};

// Gives the length of a picture edge in destination pixels, measured between two corner pixels
// from cornerPoints.
double pixelDistance(const QPoint& a, const QPoint& b) {
    return MATHSLIB::calcPlanDistance(a.x(), a.y(), b.x(), b.y());
}

}  // namespace

// Rounds to the nearest integer under the current rounding mode; under the default mode 2.5 gives
// 2. It returns false for NaN, infinity or anything outside int32_t, and in that case out is left
// unchanged, so 1e10 fails rather than wrapping.
bool roundToPixel(double v, int32_t& out) {
    v = std::nearbyint(v);
    if (!std::isfinite(v) || v < double(std::numeric_limits<int32_t>::min()) ||
        v > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int32_t(v);
    return true;
}

// Each plane is row-major, width by height, and must hold at least width*height bytes. Every pixel
// outside the quadrilateral is set to 255 in all three planes. White is what an AND paint leaves
// unchanged, so those pixels do not mark the destination.
void whitenOutside(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue, int32_t width,
                   int32_t height, const std::array<QPointF, 4>& quadrilateral) {
    // An empty size has no pixels to test, and the mask could not be built.
    if (width <= 0 || height <= 0) return;
    // The quadrilateral filled on a mask: a pixel (i, j) is kept when the
    // point (i, j) lies in it (the fill tests pixel centres, hence the half
    // pixel), boundary points as the fill takes them.
    QImage mask(width, height, QImage::Format_Grayscale8);
    mask.fill(0);
    bool finite = true;
    QPolygonF outline;
    for (const QPointF& p : quadrilateral) {
        finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
        outline << p + QPointF(0.5, 0.5);
    }
    // If any corner is not finite, nothing is filled, the mask stays all zero and the whole bitmap
    // is whitened.
    if (finite) {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(outline, Qt::WindingFill);
    }
    for (int32_t j = 0; j < height; ++j) {
        const uchar* row = mask.constScanLine(j);
        const size_t base = size_t(j) * size_t(width);
        for (int32_t i = 0; i < width; ++i)
            if (!row[i]) red[base + size_t(i)] = green[base + size_t(i)] = blue[base + size_t(i)] = 255;
    }
}

// Maps a world point to a destination pixel: x is measured from ScaleLeft, and y is measured
// downward from ScaleTop using the magnitude of ScaleHeight. Example: ScaleLeft 1000, ScaleWidth
// 200, width 800, x 1050 gives (50*800/200)=200; ScaleTop 5000, ScaleHeight -100, height 400, y
// 4975 gives 100. toPrinter swaps in the printer's client size but keeps the destination's scale.
// It returns false without a destination or when rounding fails.
bool KVRImage::WorldToPixel(double x, double y, bool toPrinter, QPoint& pixel) {
    if (!destination_) return false;
    const kvr::ui::DrawingSurface& d = *destination_;
    double w = d.ClientWidth(), h = d.ClientHeight();
    if (toPrinter) {
        auto& printer = kvr::ui::Printer();
        w = printer.ClientWidth();
        h = printer.ClientHeight();
    }
    const double px = (x - d.ScaleLeft()) * w / d.ScaleWidth();
    const double py = (d.ScaleTop() - y) * h / std::abs(d.ScaleHeight());
    int32_t ix = 0, iy = 0;
    if (!roundToPixel(px, ix) || !roundToPixel(py, iy)) return false;
    pixel = QPoint(ix, iy);
    return true;
}

// Recomputes the handle centres and converts handles 0, 2 and 6 into points[1..3]; index 0 of
// points is not written. drawTurned reads points[1] as the origin, points[2] along the width and
// points[3] along the height. The loop stops at the first point that cannot be converted.
bool KVRImage::cornerPoints(std::array<QPoint, 4>& points) {
    CalcHandleCentres();
    const int handles[4] = {-1, 0, 2, 6};
    for (size_t k = 1; k <= 3; ++k) {
        const auto& c = handleCentres_[size_t(handles[k])];
        if (!WorldToPixel(c[0], c[1], false, points[k])) return false;
    }
    return true;
}

// Turns the four corners of a width by height box about its centre and returns the axis-aligned
// box that holds them. It also returns where the (0,0) corner lands inside that box. At a quarter
// turn a 100 by 50 box gives 50 by 100. Callers subtract the offset from the first corner's pixel
// to find the box's top-left.
void KVRImage::RotatedBoundingBox(double width, double height, double angle, float& offsetX, float& offsetY,
                                  float& boxWidth, float& boxHeight) {
    const double px[4] = {0, width, 0, width}, py[4] = {0, 0, height, height};
    std::array<float, 4> xs{}, ys{};
    for (size_t i = 0; i < 4; ++i) {
        double x = 0, y = 0;
        Raster::RotatePoints(px[i], py[i], angle, width / 2, height / 2, x, y);
        xs[i] = float(x), ys[i] = float(y);
    }
    float maxX = 0, minX = 0, maxY = 0, minY = 0;
    Raster::MaxMinSingles(xs, maxX, minX);
    Raster::MaxMinSingles(ys, maxY, minY);
    boxWidth = maxX - minX;
    boxHeight = maxY - minY;
    offsetX = xs[0] - minX;
    offsetY = ys[0] - minY;
}

// Applies the same turn to the bitmap's pixel size, storing corners (0,0), (w,0), (0,h) and (w,h)
// in slots 1 to 4; slot 0 is unused. It then shifts them so the smallest x and y are zero. The
// largest coordinates are then the exact width and height of the turned picture.
void KVRImage::RotatedImageCorners(int32_t width, int32_t height, double angle, std::array<float, 5>& cornerX,
                                   std::array<float, 5>& cornerY) {
    Errors::StepRunner run("Drawing Raster Image");
    run.step([&] {
        const double w = width, h = height;
        const double px[5] = {0, 0, w, 0, w}, py[5] = {0, 0, 0, h, h};
        for (size_t i = 1; i <= 4; ++i) {
            double x = 0, y = 0;
            Raster::RotatePoints(px[i], py[i], angle, w / 2, h / 2, x, y);
            cornerX[i] = float(x), cornerY[i] = float(y);
        }
        float maxX = 0, minX = 0, maxY = 0, minY = 0;
        Raster::MaxMinSingles(std::span<const float>(cornerX).subspan(1), maxX, minX);
        Raster::MaxMinSingles(std::span<const float>(cornerY).subspan(1), maxY, minY);
        for (size_t i = 1; i <= 4; ++i) cornerX[i] -= minX, cornerY[i] -= minY;
    });
}

// Shows one message per unreadable path, so repeated redraws of the same bad file stay silent. A
// later successful load clears reportedUnreadable_, so a new failure of that file is reported
// again.
void KVRImage::reportUnreadable() {
    if (reportedUnreadable_ == picturePath_) return;
    reportedUnreadable_ = picturePath_;
    kvr::ui::msgBox("The picture file " + picturePath_ + " cannot be read. The raster image \"" + name_ +
                        "\" is left out.",
                    kvr::ui::vbExclamation, "Raster Image");
}

void KVRImage::Draw(std::optional<double> divFactor, std::optional<double> maxWidth, std::optional<double> maxHeight) {
    if (!isSetup_ || !visible_ || !destination_) return;
    std::array<QPoint, 4> points{};
    if (!cornerPoints(points)) return;
    drawTurned(divFactor, maxWidth, maxHeight, points);
}

// Reloads the picture from file on each draw, optionally reduces it, turns it, whitens outside the
// turned picture and ANDs it onto the bounding box. It then records the corners that Remove will
// wipe.
void KVRImage::drawTurned(std::optional<double> divFactor, std::optional<double> maxWidth,
                          std::optional<double> maxHeight, const std::array<QPoint, 4>& points) {
    Errors::StepRunner run("Drawing Raster Image");
    // Declared before the load so that an early return still releases whatever was loaded.
    HeldBitmaps held{*imaging_};
    if (!imaging_->LoadFromFile(picturePath_, held.picture, -1, 0)) {
        reportUnreadable();
        return;
    }
    reportedUnreadable_.clear();
    int32_t width = 0, height = 0;
    imaging_->GetWidth(held.picture, width);
    imaging_->GetHeight(held.picture, height);
    // Reduced before the turn only when turned, and only when larger than
    // both limits.
    if (rotation_ != 0 && divFactor && maxWidth && maxHeight && *divFactor > 0 && std::isfinite(*divFactor) &&
        width > *maxWidth && height > *maxHeight) {
        int32_t w = 0, h = 0;
        if (roundToPixel(width / *divFactor, w) && roundToPixel(height / *divFactor, h) && w > 0 && h > 0 &&
            imaging_->Rescale(held.picture, w, h, 3)) {
            width = w, height = h;
        }
    }
    lastTurnedSize_ = QSize(width, height);
    // A picture too large for memory is reported, not drawn.
    run.step([&] {
        // rotation_ is held in radians and converted to degrees for the library.
        if (imaging_->Rotate(held.picture, rotation_ * Raster::DegreesPerRadian, held.turned)) {
            const double wp = pixelDistance(points[1], points[2]), hp = pixelDistance(points[1], points[3]);
            // Without a turn the target box is just the on-screen edge lengths, with zero offset.
            float offsetX = 0, offsetY = 0, boxWidth = float(wp), boxHeight = float(hp);
            int32_t turnedWidth = 0, turnedHeight = 0;
            imaging_->GetWidth(held.turned, turnedWidth);
            imaging_->GetHeight(held.turned, turnedHeight);
            // The part of the turned bitmap that holds the picture: the library
            // grows its canvas a little past the exact turned box, which lies
            // centred in it.
            QRectF source(0, 0, turnedWidth, turnedHeight);
            if (rotation_ != 0) {
                RotatedBoundingBox(wp, hp, rotation_, offsetX, offsetY, boxWidth, boxHeight);
                std::array<float, 5> cx{}, cy{};
                RotatedImageCorners(width, height, rotation_, cx, cy);
                const double exactWidth = std::max({cx[1], cx[2], cx[3], cx[4]});
                const double exactHeight = std::max({cy[1], cy[2], cy[3], cy[4]});
                // Example: a 120 by 90 turned canvas holding an exact 116 by 86 picture gives a
                // margin of 2 on each side.
                const double dx = (turnedWidth - exactWidth) / 2, dy = (turnedHeight - exactHeight) / 2;
                source = QRectF(dx, dy, exactWidth, exactHeight);
                std::vector<uint8_t> red, green, blue;
                int32_t w = 0, h = 0;
                if (imaging_->GetPixelPlanes(held.turned, red, green, blue, w, h)) {
                    // Each corner a pixel in towards the middle, so that the edge
                    // pixels the turn blends with the black canvas are whitened
                    // too, whichever way the picture is turned.
                    const QPointF middle((cx[1] + cx[4]) / 2 + dx, (cy[1] + cy[4]) / 2 + dy);
                    const auto at = [&](size_t i) {
                        const QPointF p(cx[i] + dx, cy[i] + dy), in = middle - p;
                        const double length = std::hypot(in.x(), in.y());
                        // Corners within 2 pixels of the middle are left where they are, so very
                        // small pictures do not collapse to a point.
                        return length > 2 ? p + in / length : p;
                    };
                    // The order 1, 3, 4, 2 walks round the edge as (0,0), (0,h), (w,h), (w,0), so
                    // the outline does not cross itself.
                    whitenOutside(red, green, blue, w, h, {at(1), at(3), at(4), at(2)});
                    if (!imaging_->SetPixelPlanes(held.turned, red, green, blue))
                        kvr::ui::msgBox("Failed Replacing Image", kvr::ui::vbOKOnly, "Error");
                }
            }
            // Painting needs all eight values rounded successfully. x and y place the box so that
            // the turned first corner lands on points[1].
            int32_t x = 0, y = 0, bw = 0, bh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
            const bool placed = roundToPixel(points[1].x() - double(offsetX), x) &&
                                roundToPixel(points[1].y() - double(offsetY), y) && roundToPixel(boxWidth, bw) &&
                                roundToPixel(boxHeight, bh) && roundToPixel(source.x(), sx) &&
                                roundToPixel(source.y(), sy) && roundToPixel(source.width(), sw) &&
                                roundToPixel(source.height(), sh);
            if (placed && bw > 0 && bh > 0) {
                // Keeps the source rectangle inside the turned bitmap. Example: sw 121 in a
                // 120-wide bitmap becomes 120, and sx is then clamped to 0.
                sw = std::clamp(sw, 1, turnedWidth), sh = std::clamp(sh, 1, turnedHeight);
                sx = std::clamp(sx, 0, turnedWidth - sw), sy = std::clamp(sy, 0, turnedHeight - sh);
                if (!imaging_->PaintToDC(held.turned, destination_->activePainter(), x, y, bw, bh, sx, sy, sw, sh,
                                         SRCAND))
                    kvr::ui::msgBox("Failed Rendering Image", kvr::ui::vbOKOnly, "Error");
            }
        }
    });
    imaging_->Unload(held.turned);
    imaging_->Unload(held.picture);
    // drawnCorners_ is set on every path that passed the load, even when Rotate or painting
    // failed, so Remove wipes this area.
    drawnCorners_ = points;
}

// Culls first: the view window is widened on every side by the picture's world width and height.
// The picture is drawn only when at least one handle centre lies inside that window. A turned
// picture is handed to drawTurned; an unturned one is stretched whole onto its pixel box.
void KVRImage::Draw_Image(double screenOriginX, double screenExtremeX, double screenOriginY, double screenExtremeY,
                          std::optional<double> divFactor) {
    if (!isSetup_ || !visible_ || !destination_) return;
    CalcHandleCentres();
    const auto& h = handleCentres_;
    const double ww = MATHSLIB::calcPlanDistance(h[0][0], h[0][1], h[2][0], h[2][1]);
    const double hh = MATHSLIB::calcPlanDistance(h[0][0], h[0][1], h[3][0], h[3][1]);
    const double x1 = screenOriginX - ww, y1 = screenOriginY - hh, x2 = screenExtremeX + ww, y2 = screenExtremeY + hh;
    bool near = false;
    for (const auto& p : h) near = near || geomcalc::FNINBOX3(x1, y1, x2, y1, x2, y2, x1, y2, p[0], p[1]) != 0;
    if (!near) return;
    std::array<QPoint, 4> points{};
    if (!cornerPoints(points)) return;
    const double wp = pixelDistance(points[1], points[2]), hp = pixelDistance(points[1], points[3]);
    // The negated tests also reject NaN edge lengths, not only zero.
    if (!(wp > 0) || !(hp > 0)) return;
    if (rotation_ != 0) {
        // A turned picture is drawn turned; reduced by divFactor when it is
        // larger than the destination both ways.
        drawTurned(divFactor, double(destination_->ClientWidth()), double(destination_->ClientHeight()), points);
        return;
    }
    HeldBitmaps held{*imaging_};
    if (imaging_->LoadFromFile(picturePath_, held.picture, -1, 0)) {
        reportedUnreadable_.clear();
        // The picture is painted only when the destination's back colour has been applied to it.
        if (imaging_->ApplyBackColour(held.picture, destination_->BackColor(), 0, 0)) {
            int32_t width = 0, height = 0, w = 0, hgt = 0;
            imaging_->GetWidth(held.picture, width);
            imaging_->GetHeight(held.picture, height);
            if (roundToPixel(wp, w) && roundToPixel(hp, hgt) &&
                !imaging_->PaintToDC(held.picture, destination_->activePainter(), points[1].x(), points[1].y(), w,
                                     hgt, 0, 0, width, height, SRCAND))
                kvr::ui::msgBox("Failed Rendering Image", kvr::ui::vbOKOnly, "Error");
        }
    } else {
        reportUnreadable();
    }
    imaging_->Unload(held.picture);
    drawnCorners_ = points;
}

// If the picture is not set up or GetImageLimits fails, the outputs are left unchanged. A rotation
// between a quarter and a half turn has a quarter turn taken off, and one above three quarters has
// three quarters taken off. Example: 2.0 rad becomes 2.0 - 1.5708 = 0.4292. Each inscribed corner
// is then turned clockwise by screenRotation about the given point, and the min/max give the box,
// with top being the largest northing.
void KVRImage::ReturnImageExtents(double screenRotation, double rotateAboutX, double rotateAboutY,
                                  double& newEastingLeft, double& newNorthingTop, double& newEastingRight,
                                  double& newNorthingBottom) {
    if (!isSetup_) return;
    Errors::StepRunner run("Drawing Raster Image");
    run.step([&] {
        double left = 0, right = 0, top = 0, bottom = 0;
        if (!GetImageLimits(left, right, top, bottom)) return;
        double o = 0;
        if (rotation_ > HalfPi && rotation_ < Pi) o = HalfPi;
        else if (rotation_ > ThreeHalfPi) o = ThreeHalfPi;
        Raster::Corners cx{}, cy{};
        Raster::ImageInscribedCorners(*this, left, right, top, bottom, rotation_ - o, cx, cy);
        // The sentinels are overwritten by the first corner, so all four outputs come from real
        // corners.
        double minX = 1e20, minY = 1e20, maxX = -1e20, maxY = -1e20;
        for (size_t i = 1; i <= 4; ++i) {
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(cx[i], cy[i], screenRotation, rotateAboutX, rotateAboutY, cx[i], cy[i]);
            if (cx[i] < minX) minX = cx[i];
            if (cx[i] > maxX) maxX = cx[i];
            if (cy[i] < minY) minY = cy[i];
            if (cy[i] > maxY) maxY = cy[i];
        }
        newEastingLeft = minX, newNorthingTop = maxY, newEastingRight = maxX, newNorthingBottom = minY;
    });
}

}  // namespace raster
