#pragma once
// The geometry that ties a raster picture to world coordinates, and the
// program-wide table of placed raster images. A picture is placed by two
// points picked on it (pixels, Y downwards) and the Eastings and Northings
// given to them (Y upwards): from them come the rotation between picture and
// world, the scale, the world corners and their bounding box. Angles are
// radians anticlockwise from the positive X axis; every angle measured on a
// picture negates its Y values first. Corner arrays hold points 1 to 4
// (element 0 unused). World values are doubles.
//
// Errors are reported through Errors.HandleError under each procedure's own
// title; a procedure left on an error gives false (NewImageIndex 0).
// InscribedCorners and CheckRotationParameters have no handler: their errors
// reach the caller.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "KVRImage.h"
#include "RasterPictureBox.h"

namespace kvr::ui {
class StatusLine;
}

namespace Raster {

using Corners = std::array<double, 5>;

// Pi as the angle procedure writes it, the degrees factor, and the tolerance
// every caller passes to AngleFromPositiveX.
inline constexpr double ShortPi = 3.1415926;
inline constexpr double LongPi = 3.14159265358979;
inline constexpr double DegreesPerRadian = 57.29577951308238;
inline constexpr double ZeroTolerance = 0.001;

// The rotation message of CheckRotationParameters.
std::string rotationMessage();

// ---- Module state ----
// The placed images, numbered from 1 (slot 0 is never used; an empty slot
// holds none). Before the first image the table holds slot 0 alone.
extern std::vector<std::unique_ptr<raster::KVRImage>> RasterImages;
// Grown with RasterImages; nothing reads or writes its elements.
extern std::vector<int16_t> RasterImageMarks;
// The image whose handles are shown for editing, or none.
extern raster::KVRImage* CurrentRasterImage;
// The rotation DrawRasterFromFile last applied (radians).
extern double LastRasterRotation;
// The results the Raster Manager's OK leaves for its caller.
extern std::string RasterFileName, RasterOpenFileName;
extern double RasterImageX1, RasterImageY1, RasterImageX2, RasterImageY2;
extern double RasterEasting1, RasterNorthing1, RasterEasting2, RasterNorthing2;
extern double RasterMinEasting, RasterMinNorthing, RasterMaxEasting, RasterMaxNorthing;
// The status line of the window that hosts raster drawing; none (an empty
// function, or one that gives none) writes no status text.
extern std::function<kvr::ui::StatusLine*()> HostStatusLine;
// Empties the state (tests).
void resetState();

// ---- Procedures ----
// The angle from (x1, y1) to (x2, y2) in [0, 2 x 3.1415926); false, the angle
// untouched, when the points coincide within the tolerance.
bool AngleFromPositiveX(double x1, double y1, double x2, double y2, double& angle, double tolerance);
// (x, y) turned about (cx, cy) by the angle: clockwise in a Y-up frame,
// anticlockwise on a picture.
void RotatePoints(double x, double y, double angle, double cx, double cy, double& newX, double& newY);
// Fits the box to a picture of w x h pixels turned by the angle: the turned
// corners (shifted so that their bounding box starts at 0, 0), the offsets of
// that shift, and the box's scale size before it was fitted.
void RotationOffsets(raster::RasterPictureBox& box, double pictureHeight, double pictureWidth, double angle,
                     Corners& cornerX, Corners& cornerY, double& offsetX, double& offsetY, int32_t& scaleWidth,
                     int32_t& scaleHeight);
// The world corners of a rectified picture and their bounding box.
void CornerCoordinates(double unusedAngle, double x1, double y1, double x2, double y2, double e1, double n1,
                       double e2, double n2, Corners& cornerX, Corners& cornerY, double pointAngle, double& minE,
                       double& maxE, double& minN, double& maxN, double& eRange, double& nRange);
// Height over width of the picture file as the box measures it.
bool HeightWidthRatio(const std::string& fileName, double& ratio, raster::RasterPictureBox& box);
// Two picture-to-world pairs of a placed image: its picture centre to its
// position, its bottom-right pixel to the far point.
bool ImageMappingPoints(raster::KVRImage& image, double& centreX, double& centreY, double& positionE,
                        double& positionN, double& pixelWidth, double& pixelHeight, double& farE, double& farN,
                        raster::RasterPictureBox& box);
// The first free slot of RasterImages (the table grown by one when none is
// free), with a hidden picture box of that index in `hiddenBoxes`.
int16_t NewImageIndex(std::vector<std::unique_ptr<raster::RasterPictureBox>>& hiddenBoxes);
// The largest and smallest of the numbers (not-a-number is passed over);
// false for a single element or none that is a number.
bool MaxMinDoubles(std::span<const double> values, double& maximum, double& minimum);
bool MaxMinSingles(std::span<const float> values, float& maximum, float& minimum);
// The rectangle turned by the rotation whose corners touch the four sides of
// the box: 1 on the left side, 2 the top, 3 the right, 4 the bottom (with
// rotation 0: top-left, top-right, bottom-right, bottom-left). Raises
// division by zero when the box cannot fix the rectangle (45 degrees).
void InscribedCorners(double left, double right, double top, double bottom, double rotation, Corners& cornerX,
                      Corners& cornerY);
// The same corners for a placed image: at and near 45 degrees, where the box
// cannot fix them, they are the image's own corners (handle points 0, 2, 6, 8).
void ImageInscribedCorners(raster::KVRImage& image, double left, double right, double top, double bottom,
                           double rotation, Corners& cornerX, Corners& cornerY);
// The rotation from picture to world; false after the rotation message when
// the picture points or the world points coincide.
bool CheckRotationParameters(double x1, double y1, double x2, double y2, double e1, double n1, double e2, double n2,
                             double& rotation);
// Loads the file into the box and turns it by the placement's rotation
// (kept in LastRasterRotation), showing what it does on the host status line.
bool DrawRasterFromFile(raster::RasterPictureBox& box, const std::string& fileName, double x1, double y1, double x2,
                        double y2, double e1, double n1, double e2, double n2, bool forPrinter);

}  // namespace Raster
