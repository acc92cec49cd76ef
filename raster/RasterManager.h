#pragma once
// What the Raster Manager window does, apart from its widgets: it shows one
// picture file in a square view with a thumbnail beside it, zooms (by area
// or by dragging up and down), pans, reads the cursor out in picture pixels
// or, once the picture is rectified, in Eastings and Northings, and
// georeferences the picture by two picked points and their typed Eastings
// and Northings (RasterManagerRectify.cpp). The view, the thumbnail and the
// hidden whole picture are images here; the window shows them and copies the
// texts into its labels after every event. Marks (the view box on the
// thumbnail, the rubber band, the targets) are drawn inverting and erased by
// drawing them again.
//
// The caller's side: Raster::RasterOpenFileName names the picture before
// load(); after the window has hidden itself kvr::DialogOK tells whether OK
// was accepted and the Raster module holds the results.
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raster.h"
#include "RasterPictureBox.h"
#include "RasterViewState.h"

namespace raster {

// The window that owns placed raster images and their hidden picture boxes
// (one per slot of Raster::RasterImages); OK of a rectification puts the
// turned picture into the box of a new slot.
class RasterImageOwner {
public:
    virtual ~RasterImageOwner() = default;
    virtual std::vector<std::unique_ptr<RasterPictureBox>>& picEditObsInvisible() = 0;
};

class RasterManager {
public:
    // The view (square) and thumbnail sizes in pixels.
    static constexpr int ViewSize = 381;
    static constexpr int ThumbHeight = 77;
    static constexpr int ThumbMaxWidth = 250;

    RasterManager();

    // ---- Window life (Raster Manager window) ----
    // The load: DialogOK false, the picture of RasterOpenFileName shown;
    // false (ImageCorrupt) when it could not be.
    bool load();
    bool ImageCorrupt() const { return imageCorrupt_; }
    // A picture is shown (none after a load that failed).
    bool hasPicture() const { return !loaded_.isNull(); }
    int32_t Scale_Mode() const { return scaleMode_; }
    void setScale_Mode(int32_t mode) { scaleMode_ = mode; }
    void setParent_Form(RasterImageOwner* owner) { parent_ = owner; }
    // Re-rectifying the current raster image: set true before the window is
    // shown; its first activation then picks, types and transforms. The
    // state lasts until OK or Cancel, so OK gives the picture to that image.
    void setEdittingKVRImage(bool editing);
    bool EdittingKVRImage() const { return editing_; }
    // The window was activated: re-rectifies once when asked to.
    void activate();
    // Shows another picture file; a file that does not load leaves the
    // shown one, and its name, in place.
    bool openFile(const std::string& fileName);

    // ---- Buttons ----
    void zoomExtents();
    void panButton();
    void zoomButton();
    void dragZoomButton();
    void setRectifyOption(bool rectify);
    bool rectifyOption() const { return rectify_; }
    // OK: true when the window is to hide (DialogOK then tells the outcome).
    bool ok(const std::array<std::string, 4>& coordinateTexts);
    void cancel();
    bool Cancelled() const { return cancelled_; }

    // ---- The view's mouse (view pixels) ----
    void mouseDown(double x, double y);
    void mouseMove(double x, double y, bool buttonHeld);
    void mouseUp(double x, double y);
    // The cross pointer is asked for over the view.
    bool crossPointer() const { return cross_; }

    // ---- Rectification (RasterManagerRectify.cpp) ----
    void pickPoint1();
    void pickPoint2();
    // A coordinate box (0 E1, 1 N1, 2 E2, 3 N2) got or lost the focus.
    void coordinateFocus(int box);
    void coordinateLeft(int box, const std::string& text);
    // Transform and Redraw.
    void transformAndRedraw(const std::array<std::string, 4>& coordinateTexts);
    // Runs between bands of the transform; false stops it (the window lets
    // pending events run there and answers whether Cancel was pressed).
    std::function<bool()> keepTurning;
    // The texts re-rectifying types into the coordinate boxes; the window
    // puts them into its boxes.
    std::function<void(const std::array<std::string, 4>&)> typeCoordinates;

    // ---- What the window shows ----
    const QImage& viewImage() const { return view_; }
    const QImage& thumbImage() const { return thumb_; }
    // The hidden whole picture (the loaded picture, or the turned canvas) and
    // that picture with its targets.
    const RasterPictureBox& picInvisible() const { return picInvisible_; }
    const QImage& persistentImage() const { return persistent_; }
    const RasterViewState& state() const { return vs_; }
    bool controlsEnabled() const { return controlsEnabled_; }
    bool edgeLabelsVisible() const { return edgeLabelsVisible_; }
    // Label texts.
    std::string lblMode, lblH = "X:", lblV = "Y:", lblHorizontal, lblVertical;
    std::string lblX1 = "No point selected", lblY1 = "No point selected", lblX2 = "No point selected",
                lblY2 = "No point selected";
    std::string lblLeft = "0", lblRight, lblTop = "0", lblBottom;
    // The coordinate boxes are emptied when a picture is displayed.
    bool clearCoordinates = false;
    // The picture's size when it was displayed (the transform starts from it).
    double PictureWidth() const { return pictureWidth_; }
    double PictureHeight() const { return pictureHeight_; }
    bool Transformed() const { return transformed_; }
    double MinEasting() const { return minEasting_; }
    double MaxEasting() const { return maxEasting_; }
    double MinNorthing() const { return minNorthing_; }
    double MaxNorthing() const { return maxNorthing_; }
    double EastingExtent() const { return eastingExtent_; }
    double ImageX(int n) const { return n == 1 ? imageX1_ : imageX2_; }
    double ImageY(int n) const { return n == 1 ? imageY1_ : imageY2_; }
    bool pointValid(int n) const { return n == 1 ? point1Valid_ : point2Valid_; }
    bool anyChange() const;
    const Raster::Corners& CornerX() const { return cornerX_; }
    const Raster::Corners& CornerY() const { return cornerY_; }
    // The rotation of the last transform (radians).
    double lastRotation() const { return lastRotation_; }

    // The whole picture turned onto a white canvas of the given size: the
    // point p of the picture lands on R (p - c) + C, R the anticlockwise turn
    // (on screen) by `rotation`, c the picture's centre and C the canvas's.
    // Painted in bands; false, and the canvas incomplete, when `keepGoing`
    // answers false between two bands.
    static bool turnPicture(const QImage& picture, double rotation, QImage& canvas,
                            const std::function<bool()>& keepGoing = {});
    // The same turn as one matrix (picture pixels to canvas pixels).
    static QTransform turnMatrix(double rotation, double pictureWidth, double pictureHeight, double canvasWidth,
                                 double canvasHeight);

private:
    bool displayNewImage(const std::string& fileName);
    // Paints the picture fitted into the box (cleared first); where it lies.
    static ViewRect scaleImageToFit(QImage& box, const QImage& source);
    void paintView(const QImage& source);
    void invertThumbBox();
    void invertThumbBox(const ViewRect& window);
    void invertBand();
    void positionEdgeLabels();
    void updateReadout(double x, double y);
    void sizeThumbnail();
    void drawTarget(double x, double y, int n);
    void drawNewTarget(double x, double y, int n);
    // Rectification.
    void pick(double x, double y);
    void determineRelativeCoordinates(double px, double py, double& angle, double& x, double& y) const;
    bool refreshRasterImage(const std::array<std::string, 4>& texts);
    bool rotateImage(double rotation);
    void enableControls(bool enabled) { controlsEnabled_ = enabled; }
    void clearPoints();

    RasterViewState vs_;
    RasterPictureBox picInvisible_;
    QImage loaded_;      // the picture as loaded
    QImage persistent_;  // the hidden picture with its targets
    QImage view_, thumb_;
    int32_t scaleMode_ = RasterPictureBox::Twips;
    RasterImageOwner* parent_ = nullptr;
    bool editing_ = false, rerectifyPending_ = false;
    bool imageCorrupt_ = false;
    bool cancelled_ = false;
    bool cross_ = false;
    bool rectify_ = true;
    bool controlsEnabled_ = true;
    bool edgeLabelsVisible_ = true;
    double pictureWidth_ = 0, pictureHeight_ = 0;
    Raster::Corners cornerX_{}, cornerY_{};
    bool target1Drawn_ = false, target2Drawn_ = false;
    double target1X_ = 0, target1Y_ = 0, target2X_ = 0, target2Y_ = 0;
    bool transformed_ = false;
    // Rectification state.
    bool selectingPoint1_ = false;
    bool point1Valid_ = false, point2Valid_ = false;
    bool point1Changed_ = false, point2Changed_ = false;
    std::array<bool, 4> coordinateChanged_{};
    std::array<double, 4> lastCoordinates_{};
    double point1PicX_ = 0, point1PicY_ = 0, point2PicX_ = 0, point2PicY_ = 0;
    double point1Angle_ = 0;
    double imageX1_ = 0, imageY1_ = 0, imageX2_ = 0, imageY2_ = 0;
    double easting1_ = 0, northing1_ = 0, easting2_ = 0, northing2_ = 0;
    double minEasting_ = 0, maxEasting_ = 0, minNorthing_ = 0, maxNorthing_ = 0, eastingExtent_ = 0;
    double lastRotation_ = 0;
};

}  // namespace raster
