#pragma once
// Placements of raster images as their owner and the Edit Raster Image
// window handle them: the placement the Raster Manager's results give a
// picture, a copy of every placed image's placement to put back, and one
// typed value applied to an image with its width and height kept in
// proportion.
#include <optional>
#include <utility>
#include <vector>

namespace raster {

class KVRImage;

// World centre, size along the picture's own axes and rotation (radians
// anticlockwise from the positive Easting axis).
struct Placement {
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
};

// The placement of a picture of w x h pixels that the Raster Manager's
// results (the picked points Raster::RasterImageX1..Y2 in pixels of the
// unturned picture, their Raster::RasterEasting1..Northing2) put onto the
// survey grid; none when the points or the coordinates coincide.
std::optional<Placement> placementFromResults(double pixelWidth, double pixelHeight);

Placement placementOf(KVRImage& image);
// Puts the placement onto the image (size and rotation, then the centre).
void place(KVRImage& image, const Placement& p);

// The placement of every placed image, by slot of Raster::RasterImages.
using PlacementSnapshot = std::vector<std::pair<size_t, Placement>>;
PlacementSnapshot snapshotPlacements();

// The boxes of the Edit Raster Image window, as its edit fields number them.
enum EditField : int { InsertionEasting = 1, InsertionNorthing = 2, WidthField = 3, HeightField = 4, RotationField = 5 };

// The image's value for a field (the rotation in degrees).
double fieldValue(KVRImage& image, int field);
// True when the value differs from the image's by 0.001 or more.
bool fieldChanges(KVRImage& image, int field, double value);
// Applies one typed value: a width or height keeps the other in `ratio`
// (height over width; the image's own proportion when the ratio is not a
// positive number), a rotation in degrees, an insertion point from both
// insertion values. The fields whose boxes the change moved.
std::vector<int> applyField(KVRImage& image, int field, double value, double ratio, double insertionEasting,
                            double insertionNorthing);

}  // namespace raster
