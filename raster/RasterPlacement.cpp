/*
 * Turns the Raster Manager's picked points into a world placement for a picture, copies placements
 * to and from KVRImage objects, and applies values typed into the Edit Raster Image boxes.
 * placementFromResults reads only the shared Raster results, so those must be filled before it is
 * called. snapshotPlacements and place pair up to save and restore placements by slot. fieldValue,
 * fieldChanges and applyField share the EditField numbering, and applyField reports which boxes
 * need their values read again.
 */
#include "RasterPlacement.h"

#include <cmath>

#include "KVRImage.h"
#include "Raster.h"

namespace raster {

namespace {
constexpr double DegreesToRadians = KVRImage::Pi / 180;
}

std::optional<Placement> placementFromResults(double w, double h) {
    using namespace Raster;
    double pictureAngle = 0, worldAngle = 0;
    // Picture y runs downwards, so it is negated to measure the line from point 1 to point 2 in
    // the same sense as the grid. If either angle cannot be found, there is no placement.
    if (!AngleFromPositiveX(RasterImageX1, -RasterImageY1, RasterImageX2, -RasterImageY2, pictureAngle,
                            ZeroTolerance) ||
        !AngleFromPositiveX(RasterEasting1, RasterNorthing1, RasterEasting2, RasterNorthing2, worldAngle,
                            ZeroTolerance))
        return std::nullopt;
    const double pixels = std::hypot(RasterImageX2 - RasterImageX1, RasterImageY2 - RasterImageY1);
    // The scale is grid units per picture pixel: points 100 pixels apart that lie 50 units apart
    // on the grid give s = 0.5.
    const double s = std::hypot(RasterEasting2 - RasterEasting1, RasterNorthing2 - RasterNorthing1) / pixels;
    Placement p;
    // The turn is the difference of the two angles, brought into the range 0 to one FullTurn. For
    // example, a world angle of 30° against a picture angle of 350° gives -320°, which becomes
    // 40°.
    p.rotation = worldAngle - pictureAngle;
    while (p.rotation < 0) p.rotation += KVRImage::FullTurn;
    while (p.rotation > KVRImage::FullTurn) p.rotation -= KVRImage::FullTurn;
    // From point 1 to the picture's centre, Y turned upwards, then turned
    // and scaled onto the grid.
    const double dx = w / 2 - RasterImageX1, dy = -(h / 2 - RasterImageY1);
    // The offset is turned and scaled onto the grid. With no rotation, s = 0.5, a 200 x 100
    // picture and point 1 at pixel (0, 0): dx = 100 and dy = -50, so the centre lies 50 east and
    // 25 south of point 1.
    const double c = std::cos(p.rotation), sn = std::sin(p.rotation);
    p.x = RasterEasting1 + s * (dx * c - dy * sn);
    p.y = RasterNorthing1 + s * (dx * sn + dy * c);
    p.width = w * s;
    p.height = h * s;
    return p;
}

Placement placementOf(KVRImage& image) {
    // The braces follow Placement's field order: x, y, width, height, rotation.
    return {image.XPosition(), image.YPosition(), image.DisplayWidth(), image.DisplayHeight(), image.Rotation()};
}

void place(KVRImage& image, const Placement& p) {
    image.setDisplayWidth(p.width);
    image.setDisplayHeight(p.height);
    image.setRotation(p.rotation);
    image.setXPosition(p.x);
    image.setYPosition(p.y);
}

PlacementSnapshot snapshotPlacements() {
    PlacementSnapshot kept;
    // Slot 0 is never kept, and empty slots are skipped. Each entry carries its slot number so the
    // placement can go back to the same image.
    for (size_t i = 1; i < Raster::RasterImages.size(); ++i)
        if (Raster::RasterImages[i]) kept.emplace_back(i, placementOf(*Raster::RasterImages[i]));
    return kept;
}

double fieldValue(KVRImage& image, int field) {
    switch (field) {
    case InsertionEasting: return image.InsertionPointEasting();
    case InsertionNorthing: return image.InsertionPointNorthing();
    case WidthField: return image.DisplayWidth();
    case HeightField: return image.DisplayHeight();
    // RotationField and any unknown field number both land here, converted from radians to
    // degrees.
    default: return image.Rotation() * 180 / KVRImage::Pi;
    }
}

bool fieldChanges(KVRImage& image, int field, double value) {
    // The test is written as a negated less-than so that a NaN value counts as a change. For
    // example, 10.0005 against 10 is no change, but 10.001 is one.
    return !(std::abs(value - fieldValue(image, field)) < 0.001);
}

std::vector<int> applyField(KVRImage& image, int field, double value, double ratio, double insertionEasting,
                            double insertionNorthing) {
    // A ratio that is zero, negative, NaN or infinite is replaced by the image's own height over
    // width, or by 1 when its width is zero. For example, a 200 x 100 image gives 0.5.
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = image.DisplayWidth() > 0 ? image.DisplayHeight() / image.DisplayWidth() : 1;
    switch (field) {
    case WidthField:
        image.setDisplayWidth(value);
        // The height follows the width the image now holds. With a ratio of 0.5, a width of 300
        // gives a height of 150. A change of size also moves the insertion point, so both
        // insertion boxes are returned.
        image.setDisplayHeight(image.DisplayWidth() * ratio);
        return {InsertionEasting, InsertionNorthing, HeightField};
    case HeightField:
        image.setDisplayHeight(value);
        // The width is the height divided by the ratio: a height of 150 with a ratio of 0.5 gives
        // a width of 300.
        image.setDisplayWidth(image.DisplayHeight() / ratio);
        return {InsertionEasting, InsertionNorthing, WidthField};
    case RotationField:
        image.setRotation(value * DegreesToRadians);
        return {InsertionEasting, InsertionNorthing};
    default:
        // Both insertion fields, and any unlisted field number, set the insertion point from the
        // two values passed in. No other box changes.
        image.InsertionPoint(insertionEasting, insertionNorthing);
        return {};
    }
}

}  // namespace raster
