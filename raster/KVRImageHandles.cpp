// The handles of a placed raster picture and the drag they drive: the pointer
// classified over the destination, grab, move, turn about the centre, resize
// from a corner with the opposite corner fixed, the direct move, shift and
// turn, and wiping the picture off where it was last drawn.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <filesystem>

#include "AtomicWrite.h"
#include "DrawingSurface.h"
#include "Errors.h"
#include "KVRImage.h"

namespace raster {

namespace {

// Used by IsPointOnObject to bound the quarter-turn wedges tested at the two opposite corners.
constexpr double HalfPi = 3.14159265358979 / 2;

// Pixels of the destination in its scale units, across and down (down is
// negative for a Northing-up scale).
double pixelsAcross(const kvr::ui::DrawingSurface& d, double pixels) {
    // Converts a pixel count to scale units across the destination, or gives 0 when the client
    // width is not positive so nothing divides by zero. Example: ScaleWidth 200 over 800 pixels
    // makes 5 pixels 1.25 units.
    return d.ClientWidth() > 0 ? pixels * d.ScaleWidth() / d.ClientWidth() : 0;
}
double pixelsDown(const kvr::ui::DrawingSurface& d, double pixels) {
    // The result carries the sign of ScaleHeight, so it is negative for a Northing-up scale;
    // callers take the magnitude.
    return d.ClientHeight() > 0 ? pixels * d.ScaleHeight() / d.ClientHeight() : 0;
}

// A turning arrow drawn for the rotate pointer when no cursor file reads.
QImage drawnRotateArrow(QPoint& hotSpot) {
    // A wide white arc under a narrow black one keeps the arrow visible on dark and light
    // backgrounds. Qt arc angles are in sixteenths of a degree, so this is a three-quarter arc
    // starting at the top.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF ring(6, 6, 20, 20);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(Qt::black), 2.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, 90 * 16, 270 * 16);
    }
    const QPolygonF head({QPointF(16, 1), QPointF(23, 6), QPointF(16, 11)});
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(head);
    hotSpot = QPoint(16, 16);
    return image;
}

// Reads a little-endian 16-bit value; the caller must ensure at+1 is inside the string.
uint16_t u16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

}  // namespace

// Accepts the file only when its header has a zero reserved word, type 2 (cursor) and at least one
// entry, with room for the first directory entry. The hot spot comes from that entry and is
// clamped inside the decoded image. fromFile is true only when Qt decoded the file.
QImage KVRImage::rotateCursorImage(const std::string& folder, QPoint& hotSpot, bool& fromFile) {
    fromFile = false;
    std::string bytes;
    const auto file = std::filesystem::path(folder) / "rotate.cur";
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(file, ec) && kvr::io::readWholeFile(file, bytes) == 0 &&
        bytes.size() >= 22 && u16(bytes, 0) == 0 && u16(bytes, 2) == 2 && u16(bytes, 4) >= 1) {
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "CUR");
        if (!image.isNull()) {
            hotSpot = QPoint(std::min<int>(u16(bytes, 10), image.width() - 1),
                             std::min<int>(u16(bytes, 12), image.height() - 1));
            fromFile = true;
            return image;
        }
    }
    return drawnRotateArrow(hotSpot);
}

// The custom cursor needs a GUI application for QPixmap and a loaded icon; otherwise a cross
// cursor is used.
QCursor KVRImage::pointerCursor() const {
    switch (mousePointer_) {
    case PointerSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case PointerSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case PointerSizeAll: return QCursor(Qt::SizeAllCursor);
    case PointerCustom:
        if (qGuiApp && !rotateIcon_.isNull())
            return QCursor(QPixmap::fromImage(rotateIcon_), rotateHotSpot_.x(), rotateHotSpot_.y());
        return QCursor(Qt::CrossCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void KVRImage::setPointer(int pointer) { mousePointer_ = pointer; }

// Draws a small square at each of handles 0, 2, 4, 6 and 8 that lies inside the scale window. The
// square's corners are 0.707 times 5 pixels from the centre, along the directions of the picture's
// four corners turned by rotation_. The previous draw mode is restored after the step whether or
// not it succeeded.
void KVRImage::DrawHandles() {
    if (!useHandles_ || !visible_ || !destination_) return;
    kvr::ui::DrawingSurface& d = *destination_;
    Errors::StepRunner run("Drawing Handles for Raster Image");
    const int savedMode = d.DrawMode();
    d.setDrawMode(6);
    run.step([&] {
        std::array<double, 4> dirX{}, dirY{};
        const int corners[4] = {0, 2, 6, 8};
        for (size_t k = 0; k < 4; ++k) {
            double a = 0;
            AngleFromPositiveXAxis(0, 0, handleOffset(corners[k], 0), handleOffset(corners[k], 1), a);
            a += rotation_;
            dirX[k] = 0.7071067812 * std::cos(a);
            dirY[k] = 0.7071067812 * std::sin(a);
        }
        const double s = pixelsAcross(d, 5);
        const double left = d.ScaleLeft(), right = d.ScaleLeft() + d.ScaleWidth();
        const double top = d.ScaleTop(), bottom = d.ScaleTop() + d.ScaleHeight();
        for (int i : {0, 2, 4, 6, 8}) {
            const double x = handleCentres_[size_t(i)][0], y = handleCentres_[size_t(i)][1];
            // The test takes ScaleTop as the upper edge and ScaleTop+ScaleHeight as the lower, so
            // handles outside the visible window are skipped.
            if (!(left <= x && x <= right && bottom <= y && y <= top)) continue;
            const auto px = [&](size_t k) { return x + s * dirX[k]; };
            const auto py = [&](size_t k) { return y + s * dirY[k]; };
            d.Line(px(0), py(0), px(1), py(1));
            d.Line(px(1), py(1), px(3), py(3));
            d.Line(px(3), py(3), px(2), py(2));
            d.Line(px(2), py(2), px(0), py(0));
        }
    });
    d.setDrawMode(savedMode);
}

// Two wedge tests bound the point between opposite corners. Seen from handle 0, its angle must lie
// within a quarter turn below rotation_; seen from handle 8, it must lie between a quarter and a
// half turn above rotation_. At rotation 0 this means right of and below handle 0, and left of and
// above handle 8. A point exactly on either corner has no angle and counts as off the picture.
bool KVRImage::IsPointOnObject(double mouseX, double mouseY) {
    if (!visible_) return false;
    CalcHandleCentres();
    double t = 0, u = 0;
    if (!AngleFromPositiveXAxis(handleCentres_[0][0], handleCentres_[0][1], mouseX, mouseY, t)) return false;
    while (t > rotation_) t -= FullTurn;
    if (t < rotation_ - HalfPi) return false;
    if (!AngleFromPositiveXAxis(handleCentres_[8][0], handleCentres_[8][1], mouseX, mouseY, u)) return false;
    while (u < rotation_ + HalfPi) u += FullTurn;
    return u <= rotation_ + Pi;
}

// Handles take priority over the body, and each handle is hit within 2.5 pixels either way.
// Without a destination the tolerance is 0, so no handle can be hit. The right button (2) on the
// body selects turning (9), any other button selects moving (4), and elsewhere nothing is grabbed.
// While locked, activeHandle_ and the pointer stay as they were.
void KVRImage::SetMousePointer(double easting, double northing, int16_t button) {
    if (lockBitmap_) {
        grabEnabled_ = false;
        return;
    }
    grabEnabled_ = true;
    CalcHandleCentres();
    const double tx = destination_ ? std::abs(pixelsAcross(*destination_, 2.5)) : 0;
    const double ty = destination_ ? std::abs(pixelsDown(*destination_, 2.5)) : 0;
    int hit = -1;
    for (int i : {0, 2, 4, 6, 8}) {
        const auto& h = handleCentres_[size_t(i)];
        if (std::abs(easting - h[0]) < tx && std::abs(northing - h[1]) < ty) {
            hit = i;
            break;
        }
    }
    if (hit >= 0) {
        activeHandle_ = hit;
        // Unturned, handles 0 and 8 use the NW-SE cursor, 2 and 6 the NE-SW cursor and the centre
        // the all-ways cursor. Turned, the diagonal cursors would point the wrong way, so all
        // handles use the all-ways cursor.
        if (rotation_ == 0)
            setPointer(hit == 0 || hit == 8   ? PointerSizeNWSE
                       : hit == 2 || hit == 6 ? PointerSizeNESW
                                              : PointerSizeAll);
        else
            setPointer(PointerSizeAll);
    } else if (IsPointOnObject(easting, northing)) {
        if (button == 2) {
            activeHandle_ = 9;
            // The rotate pointer: "rotate.cur" beside the program through
            // Qt's cursor reader, a drawn arrow when it is missing or
            // unreadable; never a message.
            if (rotateIcon_.isNull()) {
                const std::string folder =
                    QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString() : std::string();
                rotateIcon_ = rotateCursorImage(folder, rotateHotSpot_, rotateIconFromFile_);
            }
            setPointer(PointerCustom);
        } else {
            activeHandle_ = 4;
            setPointer(PointerSizeAll);
        }
    } else {
        activeHandle_ = -1;
        setPointer(PointerDefault);
        grabEnabled_ = false;
    }
}

// Takes the snapshot that Update measures every drag from, so Grab must come first.
// reservedBeforeGrab_ records whether memory was already reserved, so Ungrab releases only what
// Grab reserved.
void KVRImage::Grab(double mouseX, double mouseY) {
    if (lockBitmap_) return;
    reservedBeforeGrab_ = memoryReserved_;
    ReserveMemory();
    grabMouseX_ = mouseX, grabMouseY_ = mouseY;
    grabXPosition_ = xPosition_, grabYPosition_ = yPosition_;
    grabDisplayWidth_ = displayWidth_, grabDisplayHeight_ = displayHeight_;
    grabRotation_ = rotation_;
    AngleFromPositiveXAxis(xPosition_, yPosition_, mouseX, mouseY, grabAngle_);
}

void KVRImage::Ungrab() {
    if (!reservedBeforeGrab_) ReleaseMemory();
}

// Acts on activeHandle_: the centre with button 1 moves, the centre with another button or handle
// 9 turns, and a corner resizes. Handles are drawn at their old centres before any change and at
// the recomputed centres after it.
void KVRImage::Update(double currentX, double currentY, int16_t button) {
    if (!isSetup_ || !visible_) return;
    Errors::StepRunner run("Updating the Raster Image");
    DrawHandles();
    bool changed = false;
    run.step([&] {
        if (!std::isfinite(currentX) || !std::isfinite(currentY)) return;
        const int h = activeHandle_;
        if (h == 4 && button == 1) {
            // The pointer's offset from the grab point is added to the grabbed position, so the
            // picture keeps its place under the pointer.
            xPosition_ = currentX - grabMouseX_ + grabXPosition_;
            yPosition_ = currentY - grabMouseY_ + grabYPosition_;
            changed = true;
        } else if (h == 4 || h == 9) {
            // With the pointer on the centre there is no angle: the rotation stays.
            double a = 0;
            if (!AngleFromPositiveXAxis(xPosition_, yPosition_, currentX, currentY, a)) return;
            // Example: grabAngle_ 0.5, grabRotation_ 1.0 and a pointer now at 0.8 give 1.3. The
            // result is then wrapped into 0 to a full turn.
            double r = a - grabAngle_ + grabRotation_;
            while (r < 0) r += FullTurn;
            while (r > FullTurn) r -= FullTurn;
            rotation_ = r;
            changed = true;
        } else if (h == 0 || h == 2 || h == 6 || h == 8) {
            const double dx = currentX - grabMouseX_, dy = currentY - grabMouseY_;
            const double d = dx == 0 && dy == 0 ? 0 : std::sqrt(dx * dx + dy * dy);
            double t = 0;
            AngleFromPositiveXAxis(grabMouseX_, grabMouseY_, currentX, currentY, t);
            t -= rotation_;
            // a is the drag length projected onto the picture's own x axis. The sign of ox makes a
            // drag away from the centre grow the width.
            double a = d * std::cos(t);
            const double ox = handleOffset(h, 0), oy = handleOffset(h, 1);
            double dw = 2 * ox * a;
            // A corner dragged across its opposite stops at a small positive
            // size (two destination pixels across and down), the aspect kept
            // and the opposite corner still fixed.
            const double ratio = displayHeight_ / displayWidth_;
            double minimum = destination_ ? std::abs(pixelsAcross(*destination_, 2)) : 0;
            if (destination_ && ratio > 0) minimum = std::max(minimum, std::abs(pixelsDown(*destination_, 2)) / ratio);
            minimum = std::max(minimum, grabDisplayWidth_ * 1e-9);
            // Example: a grabbed width of 10, dw of -12 and a minimum of 0.5 give dw -9.5 and a
            // width of 0.5. a is recomputed so the shift matches the clamped width.
            if (grabDisplayWidth_ + dw < minimum) {
                dw = minimum - grabDisplayWidth_;
                a = dw / (2 * ox);
            }
            const double dh = displayHeight_ * dw / displayWidth_;
            const double newWidth = grabDisplayWidth_ + dw, newHeight = grabDisplayHeight_ + dh;
            if (!std::isfinite(newWidth) || !std::isfinite(newHeight) || !(newWidth > 0) || !(newHeight > 0)) return;
            displayWidth_ = newWidth;
            displayHeight_ = newHeight;
            // b is the matching move along the picture's y axis, scaled to the aspect ratio so the
            // corner travels along its diagonal. The centre moves by half of (a,b) turned into the
            // world, which keeps the opposite corner fixed.
            const double b = oy / ox * a * displayHeight_ / displayWidth_;
            double shiftX = 0, shiftY = 0, e = 0;
            if (a != 0 && AngleFromPositiveXAxis(0, 0, a, b, e)) {
                const double length = std::sqrt(a * a + b * b);
                shiftX = length * std::cos(e + rotation_);
                shiftY = length * std::sin(e + rotation_);
            }
            xPosition_ = grabXPosition_ + shiftX / 2;
            yPosition_ = grabYPosition_ + shiftY / 2;
            changed = true;
        }
    });
    if (changed) handlesValid_ = false;
    CalcHandleCentres();
    DrawHandles();
}

// Clearing handlesValid_ makes the next CalcHandleCentres recompute the handles from the new
// centre.
void KVRImage::moveto(double xPosition, double yPosition) {
    if (!isSetup_ || !std::isfinite(xPosition) || !std::isfinite(yPosition)) return;
    xPosition_ = xPosition;
    yPosition_ = yPosition;
    handlesValid_ = false;
}

void KVRImage::Shift(double xShift, double yShift) {
    if (!isSetup_ || !std::isfinite(xShift) || !std::isfinite(yShift)) return;
    xPosition_ += xShift;
    yPosition_ += yShift;
    handlesValid_ = false;
}

void KVRImage::rotate(double antiClockwiseRadians, std::optional<double> xRotationCentre,
                      std::optional<double> yRotationCentre) {
    if (!isSetup_ || !std::isfinite(antiClockwiseRadians)) return;
    // Example: centre (10,0) turned by a quarter turn about (0,0) becomes (0,10), and rotation_
    // rises by the same amount. Turning about the centre itself gives d 0 and no angle, so only
    // rotation_ changes.
    const double qx = xRotationCentre.value_or(xPosition_), qy = yRotationCentre.value_or(yPosition_);
    if (!std::isfinite(qx) || !std::isfinite(qy)) return;
    const double s = (qx - xPosition_) * (qx - xPosition_) + (qy - yPosition_) * (qy - yPosition_);
    const double d = s == 0 ? 0 : std::sqrt(s);
    double a = 0;
    if (!AngleFromPositiveXAxis(qx, qy, xPosition_, yPosition_, a)) a = 0;
    a += antiClockwiseRadians;
    xPosition_ = qx + d * std::cos(a);
    yPosition_ = qy + d * std::sin(a);
    rotation_ = normalised(rotation_ + antiClockwiseRadians);
    handlesValid_ = false;
}

// Fills the parallelogram of the last drawn corners, with the fourth corner taken as p2+p3-p1,
// using the back colour. BackColor is packed red, green, blue from the low byte up. Source
// composition replaces the pixels instead of blending with them.
void KVRImage::Remove() {
    if (!destination_) return;
    Errors::StepRunner run("Removing Raster Image from Current Position");
    run.step([&] {
        QPainter* p = destination_->activePainter();
        if (!p || !p->isActive()) return;
        const uint32_t colour = destination_->BackColor();
        const QColor back(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const QPointF p1 = drawnCorners_[1], p2 = drawnCorners_[2], p3 = drawnCorners_[3];
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->setPen(Qt::NoPen);
        p->setBrush(back);
        p->drawPolygon(QPolygonF({p1, p2, p2 + p3 - p1, p3}));
        p->restore();
    });
    if (invisible_) invisible_->clearPicture();
}

}  // namespace raster
