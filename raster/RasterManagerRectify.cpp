// The Raster Manager's two-point rectification: picking the points, the
// coordinate boxes' change flags, Transform and Redraw (the picture turned
// onto a canvas as large as its turned outline, the world coordinates of its
// corners), OK in Rectify mode and re-rectifying a placed image.
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "DialogState.h"
#include "Errors.h"
#include "RtError.h"
#include "Interaction.h"
#include "KVRImage.h"
#include "RasterManager.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace raster {

namespace {

// Used by normalised to bring angles into one turn.
constexpr double TwoPi = 2 * 3.14159265358979;

// Makes at most one correction in each direction, which is enough here. The result lies in 0 to 2π
// for any input from -2π to 4π, and so covers the difference of two angles that are already
// normalised.
double normalised(double angle) {
    if (angle > TwoPi) angle -= TwoPi;
    if (angle < 0) angle += TwoPi;
    return angle;
}

void message(const std::string& text, int style = kvr::ui::vbOKOnly) { kvr::ui::msgBox(text, style); }

}  // namespace

// True when a point has been picked again, or a box has moved by 0.001 or more, since the last
// transform that succeeded.
bool RasterManager::anyChange() const {
    return point1Changed_ || point2Changed_ ||
           std::any_of(coordinateChanged_.begin(), coordinateChanged_.end(), [](bool b) { return b; });
}

void RasterManager::pickPoint1() {
    vs_.viewMode = RasterViewState::PickMode;
    lblMode = "Selecting Point 1";
    selectingPoint1_ = true;
}

void RasterManager::pickPoint2() {
    vs_.viewMode = RasterViewState::PickMode;
    lblMode = "Selecting Point 2";
    selectingPoint1_ = false;
}

// Boxes 0 and 1 are point 1's easting and northing, and boxes 2 and 3 belong to point 2.
void RasterManager::coordinateFocus(int box) { lblMode = box < 2 ? "Selecting Point 1" : "Selecting Point 2"; }

// A box number outside 0 to 3, or text that is not numeric, leaves that box's flag as it was. The
// comparison is against the values of the last successful transform, which are zeros before the
// first one. So 1000.0004 typed over 1000 is no change.
void RasterManager::coordinateLeft(int box, const std::string& text) {
    if (box < 0 || box > 3 || !kvr::rt::IsNumeric(text)) return;
    coordinateChanged_[size_t(box)] = std::abs(kvr::rt::Val(text) - lastCoordinates_[size_t(box)]) >= 0.001;
}

// The point is made invalid before the area check, so a click on the grey area leaves it invalid
// rather than keeping the earlier pick. The view pixel is carried to a hidden-picture pixel with
// separate across and down scales.
void RasterManager::pick(double x, double y) {
    const int n = selectingPoint1_ ? 1 : 2;
    const double sx = vs_.scaleX(), sy = vs_.scaleY();
    (n == 1 ? point1Valid_ : point2Valid_) = false;
    if (!vs_.inImageArea(x, y)) {
        message("Please select point " + std::to_string(n) + " from within the image area only. Points on \n\r" +
                "the grey area surrounding the image are not valid.");
        return;
    }
    const double px = (x - vs_.image.left) * sx + vs_.view.left;
    const double py = (y - vs_.image.top) * sy + vs_.view.top;
    double angle = 0, ix = 0, iy = 0;
    determineRelativeCoordinates(px, py, angle, ix, iy);
    if (n == 1) {
        point1Valid_ = point1Changed_ = true;
        point1PicX_ = px, point1PicY_ = py;
        point1Angle_ = angle;
        imageX1_ = ix, imageY1_ = iy;
        lblX1 = kvr::rt::Format(ix, "Fixed");
        lblY1 = kvr::rt::Format(iy, "Fixed");
    } else {
        point2Valid_ = point2Changed_ = true;
        point2PicX_ = px, point2PicY_ = py;
        imageX2_ = ix, imageY2_ = iy;
        lblX2 = kvr::rt::Format(ix, "Fixed");
        lblY2 = kvr::rt::Format(iy, "Fixed");
    }
    drawNewTarget(px, py, n);
}

// a is the direction of the edge from corner 1 to corner 2, and b is the direction from corner 1
// to the point, both taken with Y negated so that up is positive. The point's distance is then
// split along and across that edge. For an untransformed picture the edge lies along X, so a point
// at (30, 40) comes out as x 30 and y 40.
void RasterManager::determineRelativeCoordinates(double px, double py, double& angle, double& x, double& y) const {
    double a = 0, b = 0;
    Raster::AngleFromPositiveX(cornerX_[1], -cornerY_[1], cornerX_[2], -cornerY_[2], a, Raster::ZeroTolerance);
    Raster::AngleFromPositiveX(cornerX_[1], -cornerY_[1], px, -py, b, Raster::ZeroTolerance);
    const double distance = std::hypot(px - cornerX_[1], py - cornerY_[1]);
    angle = b - a;
    x = distance * std::cos(angle);
    y = -distance * std::sin(angle);
}

void RasterManager::transformAndRedraw(const std::array<std::string, 4>& texts) {
    // With nothing new to map, only the instructions are shown and the picture is left as it is.
    if (!anyChange()) {
        message("Please enter Eastings and Northings for 2 points and, using the arrow buttons,\r\n"
                "select 2 points on the image corresponding to these coordinates. Then, click\r\n"
                "this button again to map this image onto those coordinates.",
                kvr::ui::vbOKOnly | kvr::ui::vbInformation);
        return;
    }
    refreshRasterImage(texts);
}

// The checks run in this order: both points, the picture angle between them, the four numbers,
// then the world angle. Change flags and lastCoordinates_ are reset only after the turn succeeds,
// so after a failed or stopped attempt OK tries the transform again.
bool RasterManager::refreshRasterImage(const std::array<std::string, 4>& texts) {
    kvr::ui::HourglassCursor busy;
    if (!point1Valid_) {
        message("Please select a valid point 1 from the image.");
        return false;
    }
    if (!point2Valid_) {
        message("Please select a valid point 2 from the image.");
        return false;
    }
    double pictureAngle = 0;
    // Two picks at the same image position give no angle; this returns false without a message.
    if (!Raster::AngleFromPositiveX(imageX1_, -imageY1_, imageX2_, -imageY2_, pictureAngle, Raster::ZeroTolerance))
        return false;
    pictureAngle = normalised(pictureAngle);
    static const char* const names[4][2] = {{"Eastings", "1"}, {"Northings", "1"}, {"Eastings", "2"},
                                            {"Northings", "2"}};
    // A number past a survey's range (1E15 and beyond) counts as no number:
    // the corners would not be finite.
    for (size_t i = 0; i < 4; ++i)
        if (!kvr::rt::IsNumeric(texts[i]) || !(std::abs(kvr::rt::Val(texts[i])) < 1e15)) {
            message(std::string("Non-valid entry for the ") + names[i][0] + " of point " + names[i][1] +
                    ". Please ensure entry is numeric.");
            return false;
        }
    std::array<double, 4> values{};
    for (size_t i = 0; i < 4; ++i) values[i] = kvr::rt::Val(texts[i]);
    double worldAngle = 0;
    if (!Raster::AngleFromPositiveX(values[0], values[1], values[2], values[3], worldAngle, Raster::ZeroTolerance)) {
        message("The eastings and northings entered cannot be the same for both points.");
        return false;
    }
    worldAngle = normalised(worldAngle);
    easting1_ = values[0], northing1_ = values[1], easting2_ = values[2], northing2_ = values[3];
    // The turn carries the picked direction onto the typed one. For example, point 2 straight
    // above point 1 (π/2) with point 2 due east in the world (0) gives normalised(-π/2) = 3π/2.
    const double rotation = normalised(worldAngle - pictureAngle);
    if (!rotateImage(rotation)) {
        enableControls(true);
        return false;
    }
    point1Changed_ = point2Changed_ = false;
    coordinateChanged_ = {};
    lastCoordinates_ = values;
    return true;
}

// QTransform maps (x, y) to (c·x + s·y + dx, −s·x + c·y + dy). The offsets send the picture's
// centre onto the canvas's centre. For example, rotation 0 with a 100 by 50 picture on a 200 by
// 100 canvas is a plain shift of (50, 25).
QTransform RasterManager::turnMatrix(double rotation, double w, double h, double cw, double ch) {
    // The turn of Raster::RotatePoints: clockwise in a Y-up frame, so
    // anticlockwise on the picture.
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double cx = w / 2, cy = h / 2, Cx = cw / 2, Cy = ch / 2;
    return QTransform(c, -s, s, c, Cx - (c * cx + s * cy), Cy - (-s * cx + c * cy));
}

// The whole picture is drawn in each band, and the clip keeps only that band's rows. The painter
// ends with each loop pass, so keepGoing runs while nothing is painting. For example, a 1000-high
// canvas uses 256-row bands, which makes four, while an 8000-high canvas uses 500-row bands, which
// makes sixteen.
bool RasterManager::turnPicture(const QImage& picture, double rotation, QImage& canvas,
                                const std::function<bool()>& keepGoing) {
    canvas.fill(Qt::white);
    const QTransform m = turnMatrix(rotation, picture.width(), picture.height(), canvas.width(), canvas.height());
    // Bands of the canvas, so that a request to stop is seen between them.
    const int band = std::max(256, canvas.height() / 16);
    for (int top = 0; top < canvas.height(); top += band) {
        if (keepGoing && !keepGoing()) return false;
        QPainter p(&canvas);
        p.setClipRect(0, top, canvas.width(), std::min(band, canvas.height() - top));
        p.setTransform(m);
        p.drawImage(0, 0, picture);
    }
    return true;
}

bool RasterManager::rotateImage(double rotation) {
    // What a stopped transform puts back.
    const RasterPictureBox keptBox = picInvisible_;
    const Raster::Corners keptX = cornerX_, keptY = cornerY_;
    RasterPictureBox& box = picInvisible_;
    box.clearPicture();
    double offsetX = 0, offsetY = 0;
    int32_t scaleWidth = 0, scaleHeight = 0;
    // Fills in the canvas size, read back through ClientWidth and ClientHeight, and the turned
    // corners that CornerCoordinates uses next.
    Raster::RotationOffsets(box, pictureHeight_, pictureWidth_, rotation, cornerX_, cornerY_, offsetX, offsetY,
                            scaleWidth, scaleHeight);
    double nRange = 0;
    Raster::CornerCoordinates(rotation, imageX1_, imageY1_, imageX2_, imageY2_, easting1_, northing1_, easting2_,
                              northing2_, cornerX_, cornerY_, point1Angle_, minEasting_, maxEasting_, minNorthing_,
                              maxNorthing_, eastingExtent_, nRange);
    enableControls(false);
    cancelled_ = false;
    QImage canvas(std::max(1, box.ClientWidth()), std::max(1, box.ClientHeight()), QImage::Format_RGB32);
    if (canvas.isNull()) {
        // No memory for the canvas: reported, and nothing changes.
        Errors::StepRunner("Rotating Image").step([] { kvr::rt::raise(kvr::rt::OutOfMemory); });
        picInvisible_ = keptBox;
        cornerX_ = keptX, cornerY_ = keptY;
        return false;
    }
    // Stops on the window's answer, which lets pending events run, or on cancelled_ set by a
    // Cancel that ran during those events.
    const bool done = turnPicture(loaded_, rotation, canvas, [this] {
        if (keepTurning && !keepTurning()) return false;
        return !cancelled_;
    });
    if (!done) {
        // The hidden box and the corners return to their state before the transform, so the
        // picture and the corners shown before it still match.
        picInvisible_ = keptBox;
        cornerX_ = keptX, cornerY_ = keptY;
        return false;
    }
    enableControls(true);
    lastRotation_ = rotation;
    box.setAutoSize(true);
    box.setPicture(canvas);
    box.setAutoSize(false);
    persistent_ = canvas;
    // The targets were marks on the picture that is gone.
    target1Drawn_ = target2Drawn_ = false;
    // Set before showWhole and sizeThumbnail, which work from the canvas size in vs_.
    vs_.setPictureSize(canvas.width(), canvas.height());
    vs_.showWhole();
    sizeThumbnail();
    scaleImageToFit(thumb_, canvas);
    invertThumbBox();
    scaleImageToFit(view_, canvas);
    positionEdgeLabels();
    transformed_ = true;
    lblH = "Eastings:";
    lblV = "Northings:";
    // Edge labels count picture pixels, which no longer match the world read-out.
    edgeLabelsVisible_ = false;
    return true;
}

bool RasterManager::ok(const std::array<std::string, 4>& texts) {
    // Without a picture shown there is nothing to hand back.
    if (!hasPicture()) return false;
    // Without rectifying, only the file name is handed back.
    if (!rectify_) {
        Raster::RasterFileName = Raster::RasterOpenFileName;
        kvr::DialogOK = kvr::vbTrue;
        return true;
    }
    if (anyChange()) refreshRasterImage(texts);
    // A transform that failed or was stopped leaves the window open.
    if (!transformed_) return false;
    Raster::RasterMinEasting = minEasting_;
    Raster::RasterMaxEasting = maxEasting_;
    Raster::RasterMinNorthing = minNorthing_;
    Raster::RasterMaxNorthing = maxNorthing_;
    RasterPictureBox* target = nullptr;
    if (editing_ && Raster::CurrentRasterImage) {
        target = Raster::CurrentRasterImage->InvisiblePictureBox();
    } else if (parent_) {
        auto& boxes = parent_->picEditObsInvisible();
        const int16_t i = Raster::NewImageIndex(boxes);
        // Slot 0 and indices past the end give no target; the results are still stored below.
        if (i > 0 && size_t(i) < boxes.size()) target = boxes[size_t(i)].get();
    }
    if (target) {
        using Box = RasterPictureBox;
        const int from = scaleMode_ == Box::Pixels ? Box::Pixels : Box::Twips;
        // The border is the difference between the target's outer height and its inner scale
        // height, in its own scale mode. It is added to both sides so the inside fits the turned
        // picture exactly.
        const int16_t border =
            kvr::rt::CInt(target->convert(target->Height(), from, target->ScaleMode()) - target->ScaleHeight());
        target->setAutoSize(false);
        target->setPicture(picInvisible_.Picture());
        target->setHeight(target->convert(picInvisible_.ScaleHeight() + border, Box::Pixels, Box::Twips));
        target->setWidth(target->convert(picInvisible_.ScaleWidth() + border, Box::Pixels, Box::Twips));
    }
    Raster::RasterFileName = Raster::RasterOpenFileName;
    Raster::RasterImageX1 = imageX1_;
    Raster::RasterImageY1 = imageY1_;
    Raster::RasterImageX2 = imageX2_;
    Raster::RasterImageY2 = imageY2_;
    // The coordinates the picture was turned with, whatever the boxes hold now.
    Raster::RasterEasting1 = easting1_;
    Raster::RasterNorthing1 = northing1_;
    Raster::RasterEasting2 = easting2_;
    Raster::RasterNorthing2 = northing2_;
    editing_ = rerectifyPending_ = false;
    kvr::DialogOK = kvr::vbTrue;
    return true;
}

// Re-rectifying runs once, through the same calls as a user's clicks. Point 1 is the centre of the
// shown picture and point 2 its bottom-right corner. Their world coordinates come from the image's
// position, its rotation and half its displayed diagonal. They are typed into the boxes, and the
// transform runs as Transform and Redraw would.
void RasterManager::activate() {
    if (!rerectifyPending_ || !editing_ || !Raster::CurrentRasterImage) return;
    rerectifyPending_ = false;
    KVRImage& image = *Raster::CurrentRasterImage;
    const ViewRect& a = vs_.image;
    const double p1x = (a.left + a.right) / 2, p1y = (a.top + a.bottom) / 2, p2x = a.right, p2y = a.bottom;
    const double X = image.XPosition(), Y = image.YPosition();
    double angle = 0;
    if (!Raster::AngleFromPositiveX(p1x, -p1y, p2x, -p2y, angle, Raster::ZeroTolerance)) return;
    const double r = image.Rotation() + angle;
    const double d = std::hypot(image.DisplayWidth(), image.DisplayHeight());
    const double e2 = X + d * 0.5 * std::cos(r), n2 = Y + d * 0.5 * std::sin(r);
    rectify_ = true;
    pickPoint1();
    // A move with no button held only sets the cross pointer and the read-out. The press and
    // release that follow run pick() in pick mode.
    mouseMove(p1x, p1y, false);
    mouseDown(p1x, p1y);
    mouseUp(p1x, p1y);
    pickPoint2();
    mouseMove(p2x, p2y, false);
    mouseDown(p2x, p2y);
    mouseUp(p2x, p2y);
    const std::array<std::string, 4> texts = {kvr::rt::formatFixed(X, 3), kvr::rt::formatFixed(Y, 3),
                                              kvr::rt::formatFixed(e2, 3), kvr::rt::formatFixed(n2, 3)};
    if (typeCoordinates) typeCoordinates(texts);
    transformAndRedraw(texts);
}

}  // namespace raster
