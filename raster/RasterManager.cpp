// The Raster Manager's picture display and navigation: load, display, zoom
// extents, zoom by area and by dragging, pan, the cursor read-out, the edge
// labels, the thumbnail's view box and the targets.
#include "RasterManager.h"

#include <QPainter>
#include <cmath>

#include "DialogState.h"
#include "Errors.h"
#include "Interaction.h"
#include "MFreeImage.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace raster {

namespace {

// The colour of the view around the picture.
constexpr QRgb GreyArea = 0xFFC0C0C0;

// Shown when the loader raises error 481 or returns a null image, since displayNewImage turns a
// null image into that same error.
constexpr const char* CorruptMessage =
    "This file appears to be partially corrupted, and therefore cannot be displayed.";

// ViewRect keeps edges, and QRectF wants an origin and a size. Both the source rectangle (picture
// pixels) and the target rectangle (view pixels) of drawImage go through here.
QRectF rectOf(const ViewRect& r) { return QRectF(r.left, r.top, r.width(), r.height()); }

// Used by positionEdgeLabels for the four edges of vs_.view, which are in picture pixels, so the
// labels show whole pixel positions.
std::string edgeText(double value) {
    // Halves round to even.
    return kvr::rt::CStr(std::nearbyint(value));
}

}  // namespace

// The view and thumbnail start grey so the window has something to show before any picture loads.
// vs_ is given the 381-pixel square because every fit and zoom is worked out against it.
RasterManager::RasterManager()
    : picInvisible_(0, 0, 0), view_(ViewSize, ViewSize, QImage::Format_RGB32), thumb_(ThumbHeight, ThumbHeight,
                                                                                      QImage::Format_RGB32) {
    picInvisible_.setScaleMode(RasterPictureBox::Pixels);
    view_.fill(GreyArea);
    thumb_.fill(GreyArea);
    vs_.setViewSize(ViewSize, ViewSize);
}

bool RasterManager::load() {
    // Cleared first so a window that closes any way but through a successful ok() reports that OK
    // was not accepted.
    kvr::DialogOK = kvr::vbFalse;
    scaleMode_ = RasterPictureBox::Twips;
    parent_ = nullptr;
    editing_ = rerectifyPending_ = false;
    imageCorrupt_ = false;
    kvr::ui::HourglassCursor busy;
    if (!displayNewImage(Raster::RasterOpenFileName)) {
        // Set only on failure; the caller reads it through ImageCorrupt() to learn that no picture
        // is shown.
        imageCorrupt_ = true;
        return false;
    }
    lblHorizontal.clear();
    lblVertical.clear();
    return true;
}

// Both flags are set together, but they last for different times: activate() consumes
// rerectifyPending_ once, while editing_ lasts until ok() or cancel() so OK hands the picture to
// the current image.
void RasterManager::setEdittingKVRImage(bool editing) {
    editing_ = editing;
    rerectifyPending_ = editing;
}

bool RasterManager::openFile(const std::string& fileName) {
    // An empty name changes nothing: the shown picture and RasterOpenFileName stay as they were.
    if (fileName.empty()) return false;
    kvr::ui::HourglassCursor busy;
    if (!displayNewImage(fileName)) return false;
    // The name changes only with the picture, so OK never returns a file
    // that is not the one shown.
    Raster::RasterOpenFileName = fileName;
    return true;
}

// The new picture replaces anything only after it has loaded and converted. After that, every
// piece of view, point, target and transform state is reset. The order of steps matters: the
// picture size goes to vs_ before sizeThumbnail reads it, the thumbnail is resized before it is
// painted, and showWhole comes before the view is painted, the thumbnail box is inverted and the
// edge labels are set.
bool RasterManager::displayNewImage(const std::string& fileName) {
    QImage picture;
    try {
        picture = MFreeImage::LoadImageFile(fileName);
        // Turning a null image into the loader's own corrupt-file error sends both cases through
        // the one message below.
        if (picture.isNull()) kvr::rt::raise(481, "Invalid picture");
    } catch (const kvr::rt::Error& e) {
        if (e.number() == 481) {
            kvr::ui::msgBox(CorruptMessage, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Invalid Picture");
            return false;
        }
        // Any other runtime error goes to the general handler with its number, description and
        // line.
        Errors::HandleError("Displaying New Image", {e.number(), e.description(), e.line()});
        return false;
    } catch (...) {
        Errors::HandleError("Displaying New Image", Errors::pendingFromCurrentException());
        return false;
    }
    // Every image here shares Format_RGB32, the same format the view and thumbnail are created
    // with.
    QImage converted = picture.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull()) {
        Errors::HandleError("Displaying New Image", {kvr::rt::OutOfMemory, kvr::rt::standardDescription(7), 0});
        return false;
    }
    // loaded_ stays unmarked. It is what turnPicture turns, while targets are drawn into
    // persistent_.
    loaded_ = std::move(converted);
    picInvisible_.setAutoSize(true);
    picInvisible_.setPicture(loaded_);
    picInvisible_.setAutoSize(false);
    persistent_ = loaded_;
    vs_.resetMode();
    cancelled_ = false;
    lblMode = "Zoom";
    selectingPoint1_ = false;
    // Slots 1 to 4 of the corner arrays hold the corners (0,0), (W,0), (0,H) and (W,H); slot 0 is
    // left at zero. determineRelativeCoordinates measures angles along the edge from corner 1 to
    // corner 2.
    const double W = loaded_.width(), H = loaded_.height();
    cornerX_ = {0, 0, W, 0, W};
    cornerY_ = {0, 0, 0, H, H};
    lblH = "X:";
    lblV = "Y:";
    lblHorizontal.clear();
    lblVertical.clear();
    clearPoints();
    transformed_ = false;
    target1Drawn_ = target2Drawn_ = false;
    clearCoordinates = true;
    edgeLabelsVisible_ = true;
    // Must come before sizeThumbnail and showWhole, which both work from the picture size held in
    // vs_.
    vs_.setPictureSize(W, H);
    sizeThumbnail();
    scaleImageToFit(thumb_, persistent_);
    vs_.showWhole();
    scaleImageToFit(view_, persistent_);
    invertThumbBox();
    positionEdgeLabels();
    // Kept apart from vs_, which takes the canvas size after a transform; rotateImage always
    // starts from these values.
    pictureWidth_ = W;
    pictureHeight_ = H;
    picInvisible_.Refresh();
    return true;
}

void RasterManager::clearPoints() {
    point1Valid_ = point2Valid_ = false;
    point1Changed_ = point2Changed_ = false;
    coordinateChanged_ = {};
    lblX1 = lblY1 = lblX2 = lblY2 = "No point selected";
}

// For example, an 800 by 600 picture gives 77 / 0.75 = 102.67, so the thumbnail is 103 wide. A
// 4000 by 500 picture would need 616 and is clamped to 250. The lower clamp of 1 keeps the image
// from having zero width.
void RasterManager::sizeThumbnail() {
    // As wide as the picture's shape asks at the thumbnail's height, within
    // the room beside the view.
    const double aspect = vs_.pictureHeight / vs_.pictureWidth;
    int width = int(std::lround(ThumbHeight / aspect));
    width = std::clamp(width, 1, ThumbMaxWidth);
    thumb_ = QImage(width, ThumbHeight, QImage::Format_RGB32);
    thumb_.fill(GreyArea);
}

// RasterViewState::fit decides where the source lands inside the box; everything outside that
// rectangle stays grey.
ViewRect RasterManager::scaleImageToFit(QImage& box, const QImage& source) {
    box.fill(GreyArea);
    const ViewRect r = RasterViewState::fit(source.width(), source.height(), box.width(), box.height());
    QPainter p(&box);
    p.drawImage(rectOf(r), source, QRectF(0, 0, source.width(), source.height()));
    return r;
}

// The part of the picture in vs_.view (picture pixels) is drawn into vs_.image (view pixels). When
// vs_ reports no visible image, the view is left all grey.
void RasterManager::paintView(const QImage& source) {
    view_.fill(GreyArea);
    if (!vs_.imageVisible()) return;
    QPainter p(&view_);
    p.drawImage(rectOf(vs_.image), source, rectOf(vs_.view));
}

void RasterManager::invertThumbBox() { invertThumbBox(vs_.view); }

// sx and sy carry picture pixels onto the thumbnail. For example, a 1000-pixel-wide picture shown
// 100 wide gives sx 0.1, so a view starting at picture x 200 puts the box's left side 20 pixels
// inside the thumbnail's picture. The fill inverts, so painting the same window twice restores the
// thumbnail. That is why every caller inverts the old window before the view changes and the new
// one after.
void RasterManager::invertThumbBox(const ViewRect& window) {
    if (!hasPicture()) return;
    // Where the thumbnail shows the picture (all of it, but for a picture too
    // wide for the room beside the view).
    const ViewRect t = RasterViewState::fit(vs_.pictureWidth, vs_.pictureHeight, thumb_.width(), thumb_.height());
    const double sx = t.width() / vs_.pictureWidth, sy = t.height() / vs_.pictureHeight;
    QPainter p(&thumb_);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(QRectF(t.left + window.left * sx, t.top + window.top * sy, window.width() * sx, window.height() * sy),
               Qt::black);
}

// The dashed rectangle runs from the press point to the band corner. normalized() lets a drag up
// or to the left draw correctly. Because the rectangle inverts, mouseMove draws it once at the old
// corner to erase it and once at the new one.
void RasterManager::invertBand() {
    QPainter p(&view_);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.drawRect(QRectF(QPointF(vs_.downX, vs_.downY), QPointF(vs_.bandX, vs_.bandY)).normalized());
}

void RasterManager::positionEdgeLabels() {
    lblLeft = edgeText(vs_.view.left);
    lblRight = edgeText(vs_.view.right);
    lblTop = edgeText(vs_.view.top);
    lblBottom = edgeText(vs_.view.bottom);
}

// The old box is inverted before showWhole changes vs_.view; otherwise it could not be erased and
// would stay on the thumbnail.
void RasterManager::zoomExtents() {
    if (!hasPicture()) return;
    vs_.resetMode();
    cancelled_ = false;
    selectingPoint1_ = false;
    lblMode = "Zoom";
    invertThumbBox();
    vs_.showWhole();
    scaleImageToFit(view_, persistent_);
    invertThumbBox();
    positionEdgeLabels();
    // The picture's own size stays what the transform starts from: after a
    // transform the hidden picture is the canvas, not the picture.
}

// dragZoom is left as it was, so returning to zoom through zoomButton or dragZoomButton sets it
// again.
void RasterManager::panButton() {
    vs_.viewMode = RasterViewState::PanMode;
    lblMode = "Pan";
}

void RasterManager::zoomButton() {
    vs_.viewMode = RasterViewState::ZoomMode;
    vs_.dragZoom = false;
    lblMode = "Zoom";
}

void RasterManager::dragZoomButton() {
    vs_.viewMode = RasterViewState::ZoomMode;
    vs_.dragZoom = true;
    lblMode = "Zoom";
}

void RasterManager::setRectifyOption(bool rectify) {
    rectify_ = rectify;
}

// cancelled_ is also read between the bands of a running transform, which stops it. Clearing
// editing_ keeps a later OK from writing into the current raster image.
void RasterManager::cancel() {
    cancelled_ = true;
    cross_ = false;
    editing_ = rerectifyPending_ = false;
}

void RasterManager::mouseDown(double x, double y) {
    if (!hasPicture()) return;
    vs_.press(x, y);
    // Only area zoom uses the rubber band and the cross pointer from the press onward. Drag zoom
    // and pan act in mouseMove.
    if (vs_.viewMode == RasterViewState::ZoomMode && !vs_.dragZoom) {
        cross_ = true;
        invertBand();
    }
}

// Before a transform, the read-out is in picture pixels. After one, the view pixel is carried to a
// canvas pixel and then to world coordinates. Y is flipped so that northings grow upward, and s is
// world units per canvas pixel. For example, a 2000-pixel canvas with an easting extent of 500
// gives s 0.25, so canvas x 400 reads minEasting_ + 100.
void RasterManager::updateReadout(double x, double y) {
    if (!vs_.imageVisible()) {
        lblHorizontal.clear();
        lblVertical.clear();
        return;
    }
    if (!transformed_) {
        lblHorizontal = kvr::rt::Format(vs_.pictureX(x), "Fixed");
        lblVertical = kvr::rt::Format(vs_.pictureY(y), "Fixed");
        return;
    }
    // The across scale serves both directions: canvas pixels are square.
    const double k = vs_.scaleX();
    const double px = (x - vs_.image.left) * k + vs_.view.left;
    const double py = vs_.pictureHeight - ((y - vs_.image.top) * k + vs_.view.top);
    const double s = eastingExtent_ / vs_.pictureWidth;
    lblHorizontal = kvr::rt::Format(px * s + minEasting_, "#######.###");
    lblVertical = kvr::rt::Format(py * s + minNorthing_, "#######.###");
}

void RasterManager::mouseMove(double x, double y, bool buttonHeld) {
    if (!hasPicture()) return;
    // Worked out on every move, so the cross shows in pick mode and during an area-zoom drag only.
    cross_ = vs_.viewMode == RasterViewState::PickMode ||
             (vs_.buttonDown && vs_.viewMode == RasterViewState::ZoomMode && !vs_.dragZoom);
    updateReadout(x, y);
    // Both are needed: the button must be held now, and the press must have started in this view
    // (vs_.buttonDown).
    if (!buttonHeld || !vs_.buttonDown) return;
    if (vs_.viewMode == RasterViewState::ZoomMode && !vs_.dragZoom) {
        invertBand();
        vs_.bandX = x, vs_.bandY = y;
        invertBand();
    } else if (vs_.viewMode == RasterViewState::ZoomMode) {
        const ViewRect before = vs_.view;
        RasterViewState::ZoomStep step{};
        // A false result means the move changed nothing, so there is nothing to repaint.
        if (!vs_.dragZoomMove(y, step)) return;
        if (step == RasterViewState::ZoomStep::CannotZoom) {
            kvr::ui::msgBox("Cannot zoom in any further.", kvr::ui::vbOKOnly);
        } else if (step == RasterViewState::ZoomStep::Zoomed) {
            // The box is erased at the window saved before the zoom, since vs_.view already holds
            // the new one.
            invertThumbBox(before);
            paintView(picInvisible_.Picture());
            positionEdgeLabels();
            invertThumbBox();
        }
    } else if (vs_.viewMode == RasterViewState::PanMode) {
        const ViewRect before = vs_.view;
        if (!vs_.panMove(x, y)) return;
        invertThumbBox(before);
        paintView(picInvisible_.Picture());
        positionEdgeLabels();
        invertThumbBox();
    }
}

void RasterManager::mouseUp(double x, double y) {
    if (!hasPicture()) return;
    // Only an area-zoom press ends here, and it returns without reaching the pick below.
    if (vs_.viewMode == RasterViewState::ZoomMode && !vs_.dragZoom && vs_.buttonDown) {
        // The band goes before the view is repainted or left as it was.
        invertBand();
        cross_ = false;
        // releaseArea decides from the press and release points whether to show the whole picture,
        // zoom to the band, or leave the view alone.
        switch (vs_.releaseArea(x, y)) {
        case RasterViewState::AreaZoom::Extents:
            zoomExtents();
            vs_.dragZoom = false;
            break;
        case RasterViewState::AreaZoom::Selection:
            invertThumbBox();
            vs_.zoomToSelection();
            paintView(picInvisible_.Picture());
            positionEdgeLabels();
            invertThumbBox();
            break;
        case RasterViewState::AreaZoom::Nothing:
            break;
        }
        return;
    }
    // A pick needs a press in this view as well as a release, so a release alone picks nothing.
    const bool wasDown = vs_.buttonDown;
    vs_.buttonDown = false;
    if (vs_.viewMode == RasterViewState::PickMode && wasDown) pick(x, y);
}

// The mark is sized from the shorter side of the picture. For example, an 800 by 600 picture gives
// size 75, a circle of radius 18.75 and arms 37.5 each side. It inverts, so drawing it again at
// the same place erases it. The recorded position is what drawNewTarget erases later.
void RasterManager::drawTarget(double x, double y, int n) {
    const double w = persistent_.width(), h = persistent_.height();
    const double size = h >= w ? w / 8 : h / 8;
    QPainter p(&persistent_);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0));
    p.drawEllipse(QPointF(x, y), size / 4, size / 4);
    p.drawLine(QPointF(x - size / 2, y), QPointF(x + size / 2, y));
    p.drawLine(QPointF(x, y - size / 2), QPointF(x, y + size / 2));
    if (n == 1) target1Drawn_ = true, target1X_ = x, target1Y_ = y;
    else target2Drawn_ = true, target2X_ = x, target2Y_ = y;
}

// Erasing the old target n before drawing the new one keeps each point to one mark. The view is
// then painted from persistent_, which holds the targets.
void RasterManager::drawNewTarget(double x, double y, int n) {
    if (n == 1 && target1Drawn_) drawTarget(target1X_, target1Y_, 1);
    if (n != 1 && target2Drawn_) drawTarget(target2X_, target2Y_, 2);
    drawTarget(x, y, n);
    paintView(persistent_);
}

}  // namespace raster
