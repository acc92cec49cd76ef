/*
 * Hosts KVRImage objects in a Qt widget the way a plan view owner does: images sit in the shared
 * Raster::RasterImages slots, each paired with the hidden picture box at the same index, and all
 * of them are drawn onto one PictureBox surface. Mouse events are converted to world coordinates
 * and forwarded to the current image in a fixed order: SetMousePointer on hover and press, Grab on
 * press, Update while dragging, and Ungrab on release, followed by erasing and a redraw. Handles
 * toggle when drawn, so each redraw paints them once, after the pictures.
 */
#include "RasterHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "KVRImage.h"
#include "LIB_DRAW.h"
#include "MFreeImage.h"
#include "Raster.h"
#include "RasterPlacement.h"
#include "TestSupport.h"

namespace raster_test {

RasterHost::RasterHost(int width, int height, double minX, double maxX, double minY, double maxY)
    : surface_(width, height, 15) {
    LIB_DRAW::scaleToFit(surface_, minX, maxX, minY, maxY, 0);
    setFixedSize(width, height);
    setMouseTracking(true);
}

// RasterImages and the rest of Raster's state are shared globals; resetting them here lets the
// next host number its slots from the start again.
RasterHost::~RasterHost() { Raster::resetState(); }

int RasterHost::place(const std::string& name, const std::string& picture, double x, double y, double width,
                      double height, double rotation) {
    // NewImageIndex picks the first free slot for hiddenBoxes_; the index is used for both the
    // hidden box and the RasterImages entry, and 0 or less means no slot.
    const int index = Raster::NewImageIndex(hiddenBoxes_);
    if (index <= 0) return 0;
    auto image = std::make_unique<raster::KVRImage>();
    image->Setup(true, name, picture, x, y, &surface_, width, height, rotation);
    // An image that fails Setup is discarded, so the slot stays empty and can be handed out again.
    if (!image->isSetup()) return 0;
    image->setInvisiblePictureBox(hiddenBoxes_[size_t(index)].get());
    Raster::RasterImages[size_t(index)] = std::move(image);
    return index;
}

raster::KVRImage& RasterHost::image(int index) { return *Raster::RasterImages.at(size_t(index)); }

namespace {
// The placement the Raster Manager's results give its picture file.
std::optional<raster::Placement> rectifiedPlacement() {
    const QImage picture = MFreeImage::LoadImageFile(Raster::RasterFileName);
    if (picture.isNull()) return std::nullopt;
    // The placement comes from the Raster Manager's results, scaled by the loaded picture's pixel
    // size; an unreadable file gives no placement.
    return raster::placementFromResults(picture.width(), picture.height());
}
}  // namespace

int RasterHost::placeRectified(const std::string& name) {
    const auto p = rectifiedPlacement();
    if (!p) return 0;
    // The slot whose hidden box OK filled: still the first free one.
    const int index = Raster::NewImageIndex(hiddenBoxes_);
    if (index <= 0) return 0;
    auto image = std::make_unique<raster::KVRImage>();
    image->Setup(true, name, Raster::RasterFileName, p->x, p->y, &surface_, p->width, p->height, p->rotation);
    if (!image->isSetup()) return 0;
    image->setInvisiblePictureBox(hiddenBoxes_[size_t(index)].get());
    Raster::RasterImages[size_t(index)] = std::move(image);
    return index;
}

bool RasterHost::applyRectified(int index) {
    const auto p = rectifiedPlacement();
    if (!p) return false;
    raster::KVRImage& im = image(index);
    // Handles are drawn a second time to erase them before Remove wipes the old area; the redraw
    // then paints the picture at its new placement.
    if (index == current) im.DrawHandles();
    im.Remove();
    raster::place(im, *p);
    redraw();
    return true;
}

void RasterHost::removeImage(int index) {
    raster::KVRImage& gone = image(index);
    if (index == current) {
        gone.DrawHandles();
        // current is cleared, so redraw and the mouse handlers stop using the slot emptied just
        // below.
        current = 0;
    }
    gone.Remove();
    Raster::RasterImages[size_t(index)].reset();
    update();
}

void RasterHost::redraw() {
    // The order matters: clear, then pictures, then handles, so the handles sit on top and are
    // drawn just once.
    surface_.Cls();
    for (auto& image : Raster::RasterImages)
        if (image) image->Draw(divFactor, maxWidth, maxHeight);
    if (current > 0) image(current).DrawHandles();
    update();
}

QPointF RasterHost::worldAt(QPointF pixel) const {
    return {surface_.ScaleLeft() + pixel.x() * surface_.ScaleWidth() / surface_.ClientWidth(),
            surface_.ScaleTop() + pixel.y() * surface_.ScaleHeight() / surface_.ClientHeight()};
}

QPoint RasterHost::pixelOf(double x, double y) {
    int32_t px = 0, py = 0;
    LIB_DRAW::worldToPixel(x, y, surface_, px, py);
    return {px, py};
}

void RasterHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface_.image());
}

int16_t RasterHost::buttonsOf(Qt::MouseButtons b) {
    // Left, right and middle become bits 1, 2 and 4, so both main buttons give 3.
    return int16_t((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

void RasterHost::mouseMoveEvent(QMouseEvent* e) {
    if (current <= 0) return;
    raster::KVRImage& im = image(current);
    const QPointF w = worldAt(e->position());
    // While dragging, moves only Update the grab; the pointer shape is left as chosen at the
    // press.
    if (dragging_) {
        im.Update(w.x(), w.y(), buttonsOf(e->buttons()));
    } else {
        im.SetMousePointer(w.x(), w.y(), buttonsOf(e->buttons()));
        setCursor(im.pointerCursor());
    }
    update();
}

void RasterHost::mousePressEvent(QMouseEvent* e) {
    if (current <= 0) return;
    raster::KVRImage& im = image(current);
    const QPointF w = worldAt(e->position());
    // The button now down decides between a move and a turn of the body.
    im.SetMousePointer(w.x(), w.y(), buttonsOf(e->buttons()));
    setCursor(im.pointerCursor());
    // A press off the picture or on a locked one sets the pointer but starts no drag.
    if (!im.GrabEnabled()) return;
    im.Grab(w.x(), w.y());
    dragging_ = true;
}

void RasterHost::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    dragging_ = false;
    raster::KVRImage& im = image(current);
    im.Ungrab();
    // The picture is wiped off where it was and drawn at its new placement.
    im.DrawHandles();
    im.Remove();
    redraw();
}

std::string quadrantPicture(const std::string& path, int w, int h) {
    QImage picture(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w = 80, columns 40..79 are the right half; with h = 40, rows 20..39 are the
            // bottom half.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            picture.setPixelColor(x, y, !right && !bottom  ? QColor(255, 0, 0)
                                        : right && !bottom ? QColor(0, 255, 0)
                                        : !right           ? QColor(0, 0, 255)
                                                           : QColor(255, 255, 255));
        }
    picture.save(QString::fromStdString(path), "PNG");
    return path;
}

}  // namespace raster_test
