#include "OnePixelLines.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

namespace Lib_DWGImport {

namespace {

bool ofThirtyTwoBits(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
}

// A coordinate in 1/64 pixel, truncated towards zero.
int sixtyFourths(double v) { return static_cast<int>(v * 64.); }

// a / b in 1/65536 (in 32 bits where a * 65536 fits them: the quicker
// division, the same quotient).
int64_t fixedRatio(int a, int b) {
    if (a >= -0x7fff && a <= 0x7fff) return (a * 65536) / b;
    return (int64_t(a) * 65536) / b;
}

}  // namespace

OnePixelLines::OnePixelLines(QPainter& p, const QPen& pen) {
    if (!p.isActive() || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster) return;
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image) return;
    if (p.hasClipping() || p.testRenderHint(QPainter::Antialiasing) || !p.deviceTransform().isIdentity() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0)
        return;
    if (pen.style() != Qt::SolidLine || pen.widthF() != 1.0 || pen.brush().style() != Qt::SolidPattern ||
        !pen.brush().transform().isIdentity() || pen.color().alpha() != 255)
        return;
    QImage& image = *static_cast<QImage*>(device);
    if (!ofThirtyTwoBits(image) || image.width() <= 0 || image.height() <= 0 || image.devicePixelRatio() != 1.0)
        return;
    // The painter draws into the image's pixels where they are (bits() would
    // copy them away from it were the image shared).
    pixels_ = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image.constBits()));
    stride_ = image.bytesPerLine() / 4;
    width_ = image.width();
    height_ = image.height();
    colour_ = pen.color().rgba();
    ends_ = pen.capStyle() != Qt::FlatCap;
    xmin_ = -1;
    xmax_ = width_ + 1;
    ymin_ = -1;
    ymax_ = height_ + 1;
}

void OnePixelLines::polyline(const QPointF* pts, size_t count, bool asPath) { walk<false>(pts, count, asPath); }

void OnePixelLines::polylineInside(const QPointF* pts, size_t count, bool asPath) { walk<true>(pts, count, asPath); }

template <bool Inside>
void OnePixelLines::walk(const QPointF* pts, size_t count, bool asPath) {
    if (!valid() || count < 2) return;
    lastDir_ = None;
    lastPixel_ = {INT_MIN, INT_MIN};
    lastAxisAligned_ = false;
    int ends = ends_ ? AtStart : NoEnds;
    double fromX = pts[0].x(), fromY = pts[0].y();
    for (size_t i = 1; i < count; ++i) {
        const bool lastStep = i == count - 1;
        if (lastStep && ends_) ends |= AtEnd;
        const bool moved = line<Inside>(fromX, fromY, pts[i].x(), pts[i].y(), ends);
        if (asPath || moved || i == 1 || lastStep) {
            fromX = pts[i].x();
            fromY = pts[i].y();
        }
        ends = NoEnds;
    }
}

bool OnePixelLines::cut(double& x1, double& y1, double& x2, double& y2) {
    auto nothing = [&] {
        lastPixel_.x = INT_MIN;
        return true;
    };
    if (x1 < xmin_) {
        if (x2 <= xmin_) return nothing();
        y1 += (y2 - y1) / (x2 - x1) * (xmin_ - x1);
        x1 = xmin_;
    } else if (x1 > xmax_) {
        if (x2 >= xmax_) return nothing();
        y1 += (y2 - y1) / (x2 - x1) * (xmax_ - x1);
        x1 = xmax_;
    }
    if (x2 < xmin_) {
        lastPixel_.x = INT_MIN;
        y2 += (y2 - y1) / (x2 - x1) * (xmin_ - x2);
        x2 = xmin_;
    } else if (x2 > xmax_) {
        lastPixel_.x = INT_MIN;
        y2 += (y2 - y1) / (x2 - x1) * (xmax_ - x2);
        x2 = xmax_;
    }
    if (y1 < ymin_) {
        if (y2 <= ymin_) return nothing();
        x1 += (x2 - x1) / (y2 - y1) * (ymin_ - y1);
        y1 = ymin_;
    } else if (y1 > ymax_) {
        if (y2 >= ymax_) return nothing();
        x1 += (x2 - x1) / (y2 - y1) * (ymax_ - y1);
        y1 = ymax_;
    }
    if (y2 < ymin_) {
        lastPixel_.x = INT_MIN;
        x2 += (x2 - x1) / (y2 - y1) * (ymin_ - y2);
        y2 = ymin_;
    } else if (y2 > ymax_) {
        lastPixel_.x = INT_MIN;
        x2 += (x2 - x1) / (y2 - y1) * (ymax_ - y2);
        y2 = ymax_;
    }
    return false;
}

template <bool Inside>
bool OnePixelLines::line(double rx1, double ry1, double rx2, double ry2, int ends) {
    bool drew = std::fabs(rx2 - rx1) + std::fabs(ry2 - ry1) >= 1.0;
    if constexpr (!Inside) {
        if (!(std::isfinite(rx1) && std::isfinite(ry1) && std::isfinite(rx2) && std::isfinite(ry2))) return true;
        // Most lines lie wholly inside: nothing to cut.
        const bool inside = rx1 >= xmin_ && rx1 <= xmax_ && rx2 >= xmin_ && rx2 <= xmax_ && ry1 >= ymin_ &&
                            ry1 <= ymax_ && ry2 >= ymin_ && ry2 <= ymax_;
        if (!inside && cut(rx1, ry1, rx2, ry2)) return true;
    }
    // The major axis is called "along" and the minor "across": rows when the
    // line is steeper than 45 degrees, columns otherwise.
    const int x1 = sixtyFourths(rx1), y1 = sixtyFourths(ry1), x2 = sixtyFourths(rx2), y2 = sixtyFourths(ry2);
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    int a1 = steep ? y1 : x1, a2 = steep ? y2 : x2, c1 = steep ? x1 : y1, c2 = steep ? x2 : y2;
    if (!steep && a1 == a2) return true;
    Pixel last = lastPixel_;
    const Direction axis = steep ? Vertical : Horizontal;
    Direction dir = steep ? Down : Right;
    const bool back = a1 > a2;
    if (back) {
        std::swap(a1, a2);
        std::swap(c1, c2);
        ends = ((ends & AtStart) << 1) | ((ends & AtEnd) >> 1);
        dir = steep ? Up : Left;
    }
    const int64_t step = fixedRatio(c2 - c1, a2 - a1);
    int64_t across = int64_t(c1) * 1024;
    // Turning back along the same axis: half a pixel more where it starts.
    if ((lastDir_ ^ axis) == dir) ends |= back ? AtEnd : AtStart;
    if (ends & AtStart) {
        a1 -= 32;
        across -= step >> 1;
    }
    if (ends & AtEnd) a2 += 32;
    int at = (a1 + 32) >> 6, stop = (a2 + 32) >> 6;
    // Lengthened at its start onto the row or column past the one the line
    // before ended on: it starts on that one.
    const int lastAlong = steep ? lastPixel_.y : lastPixel_.x;
    if ((ends & AtStart) && lastAlong == at + 1) ++at;
    if (at != stop) {
        across += ((int64_t(at) * 64 + (step > 0 ? 32 : 0) - a1) * step) >> 6;
        auto pixel = [&](int along, int64_t acrossAt) {
            const int c = int(acrossAt >> 16);
            return steep ? Pixel{c, along} : Pixel{along, c};
        };
        Pixel first = pixel(at, across);
        last = pixel(stop - 1, across + int64_t(stop - at - 1) * step);
        if (back) std::swap(first, last);
        const bool axisAligned = std::abs(step) < (1 << 14);
        if (lastPixel_.x > INT_MIN) {
            if (first.x == lastPixel_.x && first.y == lastPixel_.y) {
                // That pixel is drawn already.
                if (back) {
                    --stop;
                } else {
                    ++at;
                    across += step;
                }
            } else if (lastDir_ != dir &&
                       ((axisAligned && lastAxisAligned_ && lastPixel_.x != first.x && lastPixel_.y != first.y) ||
                        std::abs(lastPixel_.x - first.x) > 1 || std::abs(lastPixel_.y - first.y) > 1)) {
                // A gap after the line before: one pixel more.
                if (back) {
                    ++stop;
                } else {
                    --at;
                    across -= step;
                }
            } else if (lastDir_ == dir && std::abs(lastPixel_.x - first.x) <= 1 &&
                       std::abs(lastPixel_.y - first.y) > 1) {
                // Going on the same way from a pixel off to the side: half a
                // step across.
                across += step >> 1;
                const Pixel moved = pixel(back ? at : stop - 1, back ? across : across + int64_t(stop - at - 1) * step);
                (steep ? last.x : last.y) = steep ? moved.x : moved.y;
            }
        }
        lastDir_ = dir;
        lastAxisAligned_ = axisAligned;
        // The picture held in locals: a pixel written could otherwise be
        // any of this object's numbers, to be read again after each.
        uint32_t* const pixels = pixels_;
        const qsizetype stride = stride_;
        const unsigned width = unsigned(width_), height = unsigned(height_);
        const uint32_t colour = colour_;
        auto plotAt = [&](int x, int y) {
            if (unsigned(x) < width && unsigned(y) < height) pixels[qsizetype(y) * stride + x] = colour;
        };
        if (steep) {
            do {
                plotAt(int(across >> 16), at);
                across += step;
            } while (++at < stop);
        } else {
            do {
                plotAt(at, int(across >> 16));
                across += step;
            } while (++at < stop);
        }
        drew = true;
    }
    lastPixel_ = last;
    return drew;
}

}  // namespace Lib_DWGImport
