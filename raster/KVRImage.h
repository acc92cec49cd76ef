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
// Its drawing, handles and printing build on what the object keeps for them:
// the destination, the imaging object (alive as long as the image), the
// drawn corners, the memory mark and the active handle.
#include <QPoint>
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
};

}  // namespace raster
