#pragma once
// One raster picture placed in world coordinates: the picture file, the
// world position of its centre, its width and height in world units along
// the picture's own axes and its rotation (radians anticlockwise from the
// positive Easting axis, kept from 0 to 2 pi inclusive). It validates what it
// is given through the ValueWarning callback, keeps the nine handle points
// (corners, edge midpoints and centre; point 6, the bottom-left corner, is
// the insertion point), reports its extents and describes itself as text.
// World values are doubles (survey coordinates need millimetres at a
// Northing of millions).
//
// It draws itself onto its destination turned or unturned
// (KVRImageDraw.cpp), offers handles with which a pointer moves, resizes and
// turns it and wipes it off where it was drawn (KVRImageHandles.cpp), and
// prints itself on a plan page (KVRImagePrint.cpp). The imaging object lives
// as long as the image.
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Imaging.h"
#include "RasterPictureBox.h"
#include "Variant.h"

namespace kvr::ui {
class DrawingSurface;
}

namespace raster {

class KVRImage {
public:
    // The full turn that rotations are kept within.
    static constexpr double FullTurn = 6.28318530717958;
    static constexpr double Pi = 3.14159265358979;

    // The warning about a value: what was being done, the text to show, which
    // value (0 name, 1 picture path, 2 display width, 3 display height), the
    // answer (set to 0 before; 1 takes `returnParam` as the new value to test)
    // and the replacement value.
    using ValueWarningHandler = std::function<void(const std::string& source, const std::string& message,
                                                   int32_t warningNo, int32_t& action, kvr::rt::Variant& returnParam)>;
    ValueWarningHandler ValueWarning;

    KVRImage();
    ~KVRImage();
    KVRImage(const KVRImage&) = delete;
    KVRImage& operator=(const KVRImage&) = delete;

    // Places the image. Does nothing when already set up; leaves without
    // changing anything when the name is empty, no file of exactly that path
    // exists (a pattern names no file), a size is not above 0 or there is no
    // destination, unless ValueWarning's answer replaces the value.
    // `usePlgBlt` is accepted and not used.
    void Setup(bool usePlgBlt, std::string name, std::string picturePath, double xPosition, double yPosition,
               kvr::ui::DrawingSurface* destination, double displayWidth, double displayHeight, double rotation = 0,
               bool visible = true, bool active = false, bool useHandles = true, bool lockBitmap = false,
               const std::string& rectifyData = {});
    bool isSetup() const { return isSetup_; }

    bool GrabEnabled() const { return grabEnabled_; }
    const std::string& Name() const { return name_; }
    void setName(std::string value);
    const std::string& PicturePath() const { return picturePath_; }
    kvr::ui::DrawingSurface* Destination() const { return destination_; }
    bool Visible() const { return visible_; }
    void setVisible(bool value);
    double XPosition() const { return xPosition_; }
    void setXPosition(double value);
    double YPosition() const { return yPosition_; }
    void setYPosition(double value);
    double Rotation() const { return rotation_; }
    void setRotation(double value);
    double DisplayWidth() const { return displayWidth_; }
    void setDisplayWidth(double value);
    double DisplayHeight() const { return displayHeight_; }
    void setDisplayHeight(double value);
    bool LockBitmap() const { return lockBitmap_; }
    void setLockBitmap(bool value) { lockBitmap_ = value; }
    RasterPictureBox* InvisiblePictureBox() const { return invisible_; }
    void setInvisiblePictureBox(RasterPictureBox* box) { invisible_ = box; }
    const std::string& ExtraInfo() const { return extraInfo_; }
    void setExtraInfo(std::string value) { extraInfo_ = std::move(value); }

    // The insertion point (handle point 6, the bottom-left corner).
    double InsertionPointEasting();
    double InsertionPointNorthing();
    // Moves the image so that its insertion point lies at (x, y); size and
    // rotation stay. A width of 0 (before Setup) raises division by zero.
    void InsertionPoint(double x, double y);
    // The smallest and largest X and Y of the nine handle points; nothing is
    // written when the calculation is left on an error.
    void Extents(double& minEasting, double& minNorthing, double& maxEasting, double& maxNorthing);
    // The text form; empty when the picture file does not load.
    std::string ToString();

    // ---- Drawing (KVRImageDraw.cpp) ----
    // Loads the picture, turns it by the rotation, whitens the corners the
    // turn adds and ANDs it over its bounding box on the destination. A
    // turned picture whose pixel width exceeds maxWidth and whose pixel height
    // exceeds maxHeight is first reduced by divFactor (all three given).
    void Draw(std::optional<double> divFactor = {}, std::optional<double> maxWidth = {},
              std::optional<double> maxHeight = {});
    // Draws the picture when a handle point lies in the view window (left and
    // right X, bottom and top Y) widened by the picture's width across and
    // half its height up and down. A turned picture is drawn turned, as Draw
    // draws it (divFactor reducing it when it is larger than the destination).
    void Draw_Image(double screenOriginX, double screenExtremeX, double screenOriginY, double screenExtremeY,
                    std::optional<double> divFactor = {});
    // The smallest X, largest Y, largest X and smallest Y of the picture's
    // corners after the view is turned clockwise by screenRotation about the
    // point; the results stay as they were for an image not set up.
    void ReturnImageExtents(double screenRotation, double rotateAboutX, double rotateAboutY, double& newEastingLeft,
                            double& newNorthingTop, double& newEastingRight, double& newNorthingBottom);
    // The pixel size of the picture the last Draw turned, after any reduction.
    QSize lastTurnedSize() const { return lastTurnedSize_; }
    // The pixel of a world point on the destination, or (toPrinter) on the
    // printer page, the destination's scale window covering it whole; false
    // when the destination has no scale or the pixel lies past 32 bits.
    bool WorldToPixel(double x, double y, bool toPrinter, QPoint& pixel);
    // The bounding box of a w x h picture (Y down) turned by the angle, and
    // where its top-left corner lies in that box.
    static void RotatedBoundingBox(double width, double height, double angle, float& offsetX, float& offsetY,
                                   float& boxWidth, float& boxHeight);
    // Where the corners 1 (0, 0), 2 (w, 0), 3 (0, h), 4 (w, h) of a picture lie
    // inside its exact turned bounding box (elements 1 to 4).
    static void RotatedImageCorners(int32_t width, int32_t height, double angle, std::array<float, 5>& cornerX,
                                    std::array<float, 5>& cornerY);

    // ---- Handles (KVRImageHandles.cpp) ----
    // Pointer shapes the destination is asked to show.
    enum Pointer : int { PointerDefault = 0, PointerSizeNESW = 6, PointerSizeNWSE = 8, PointerSizeAll = 15,
                         PointerCustom = 99 };
    // Draws the corner and centre handles in the inverting mode; a second
    // call erases them.
    void DrawHandles();
    void Grab(double mouseX, double mouseY);
    bool IsPointOnObject(double mouseX, double mouseY);
    // Applies the drag from the grab point to (x, y): move, turn or resize by
    // the active handle; button is the mouse-button bits (1 left, 2 right, 4 middle).
    void Update(double currentX, double currentY, int16_t button);
    void moveto(double xPosition, double yPosition);
    void Ungrab();
    // Paints the area of the last drawing with the destination's background colour.
    void Remove();
    void rotate(double antiClockwiseRadians, std::optional<double> xRotationCentre = {},
                std::optional<double> yRotationCentre = {});
    // Classifies the pointer: the active handle, GrabEnabled and the pointer shape.
    void SetMousePointer(double easting, double northing, int16_t button);
    void Shift(double xShift, double yShift);
    // The pointer shape SetMousePointer chose, and its icon for PointerCustom
    // (the rotate pointer).
    int MousePointer() const { return mousePointer_; }
    // The cursor to show for MousePointer (needs a GUI application).
    QCursor pointerCursor() const;
    // True when the rotate pointer came from "rotate.cur" beside the program.
    bool rotateCursorFromFile() const { return rotateIconFromFile_; }
    // The rotate pointer's picture and hot spot: "rotate.cur" in `folder`
    // when Qt's cursor reader reads it, else a drawn turning arrow.
    static QImage rotateCursorImage(const std::string& folder, QPoint& hotSpot, bool& fromFile);

    // ---- Printing (KVRImagePrint.cpp) ----
    // Prints the picture on the page the caller began on the program's
    // printer, with the plan's origin and scale and the printer metrics of
    // PlanDrawContext set for it: turned clockwise by screenRotation about the
    // point, within the printed window (west, south, east and north edges). A
    // picture that does not meet the window is not printed; one that crosses
    // its edge is clipped to it. saveIndex is kept for callers and not used.
    void PrintMe(double screenRotation, double rotateAboutX, double rotateAboutY, double originX, double originY,
                 double extremeX, double extremeY, int16_t& saveIndex, RasterPictureBox*& hiddenPicBox);

    // For the drawing, handle and printing members.
    // The handle point i (0 to 8), brought up to date first.
    std::array<double, 2> handleCentre(int i);
    // The limits of the four corners (points 0, 2, 6, 8); false when left on an error.
    bool GetImageLimits(double& minX, double& maxX, double& maxY, double& minY);
    // The angle of the vector from (p, q) to (r, s); false (the angle
    // untouched) when the two points lie within 0.0001 of each other.
    bool AngleFromPositiveXAxis(double p, double q, double r, double s, double& angle);
    void ReserveMemory();
    void ReleaseMemory();
    bool memoryReserved() const { return memoryReserved_; }
    bool reservedBeforeGrab() const { return reservedBeforeGrab_; }
    void setReservedBeforeGrab(bool value) { reservedBeforeGrab_ = value; }
    int32_t activeHandle() const { return activeHandle_; }
    void setActiveHandle(int32_t value) { activeHandle_ = value; }
    bool useHandles() const { return useHandles_; }
    void setGrabEnabled(bool value) { grabEnabled_ = value; }
    bool handlesValid() const { return handlesValid_; }
    // Destination pixels of the top-left, top-right and bottom-left corners
    // where the image was last drawn (1 to 3; element 0 unused).
    std::array<QPoint, 4>& drawnCorners() { return drawnCorners_; }
    Imaging& imaging() { return *imaging_; }
    // The handle offsets: fractions of the display width (column 0) and
    // height (column 1) from the centre along the picture's axes.
    static double handleOffset(int i, int column);

private:
    void CalcHandleCentres();
    // Destination pixels of handle points 0, 2 and 6 (elements 1 to 3);
    // false when they cannot be placed.
    bool cornerPoints(std::array<QPoint, 4>& points);
    // Paints the loaded picture turned (the body of Draw).
    void drawTurned(std::optional<double> divFactor, std::optional<double> maxWidth, std::optional<double> maxHeight,
                    const std::array<QPoint, 4>& points);
    // Tells once that the picture file cannot be read (again after a load succeeds).
    void reportUnreadable();
    void setPointer(int pointer);
    bool ValidateName(std::string& value, const std::string& source);
    bool ValidateDisplayWidth(double& value, const std::string& source);
    bool ValidateDisplayHeight(double& value, const std::string& source);
    bool validateSize(double& value, const std::string& source, int32_t warningNo, const std::string& message,
                      const std::string& title);
    // The warning raised; the answer and the replacement value.
    int32_t warn(const std::string& source, const std::string& message, int32_t warningNo,
                 kvr::rt::Variant& returnParam);
    static double normalised(double rotation);

    std::string name_;
    kvr::ui::DrawingSurface* destination_ = nullptr;
    std::string picturePath_;
    bool isSetup_ = false;
    bool handlesValid_ = false;
    bool memoryReserved_ = false;
    bool reservedBeforeGrab_ = false;
    int32_t activeHandle_ = -1;
    bool useHandles_ = false;
    std::array<std::array<double, 2>, 9> handleCentres_{};
    std::array<QPoint, 4> drawnCorners_{};
    bool grabEnabled_ = false;
    bool visible_ = false;
    double xPosition_ = 0, yPosition_ = 0;
    double rotation_ = 0;
    double displayWidth_ = 0, displayHeight_ = 0;
    bool lockBitmap_ = false;
    RasterPictureBox* invisible_ = nullptr;
    std::string extraInfo_;
    std::unique_ptr<Imaging> imaging_;
    std::string reportedUnreadable_;
    QSize lastTurnedSize_;
    // The grab copies.
    double grabMouseX_ = 0, grabMouseY_ = 0, grabXPosition_ = 0, grabYPosition_ = 0;
    double grabDisplayWidth_ = 0, grabDisplayHeight_ = 0, grabRotation_ = 0, grabAngle_ = 0;
    int mousePointer_ = PointerDefault;
    QImage rotateIcon_;
    QPoint rotateHotSpot_;
    bool rotateIconFromFile_ = false;
};

}  // namespace raster
