/*
 * Measures a run of symbol strokes and turns a wanted width and height into scales per axis: the
 * loop takes the bounding box of both end points of every stroke read, anchorOf picks a reference
 * coordinate on each axis from that box, and the scales follow from the box's extents, a missing
 * size first being derived from the other and the aspect mode last copying one scale onto the
 * other.
 */
#include "SPLINE.h"

#include <algorithm>

namespace SPLINE {

namespace {
// For lo 2 and hi 6, mode -1 gives 4.
double anchorOf(int16_t mode, double lo, double hi) {
    switch (mode) {
    case 1: return lo;
    case 2: return hi;
    case -1: return (lo + hi) / 2;
    default: return 0;
    }
}
}  // namespace

void getShapeExtents(const std::vector<FeatFile::SymbolStroke>& strokes, int32_t firstStroke, int32_t lastStroke,
                     int16_t anchorModeX, int16_t anchorModeY, float width, float height, int16_t aspectMode,
                     double& refX, double& refY, double& scaleX, double& scaleY, double& minX, double& maxX) {
    minX = 1E+20;
    maxX = -1E+20;
    double minY = 1E+20, maxY = -1E+20;
    const int64_t lastRow = static_cast<int64_t>(strokes.size()) - 1;
    // Reading starts at row 1 at the least, and k is 64-bit so that a lastStroke past the table
    // stops at its last row.
    for (int64_t k = firstStroke < 1 ? 1 : firstStroke; k <= lastStroke && k <= lastRow; ++k) {
        const auto& s = strokes[static_cast<size_t>(k)];
        minX = std::min({minX, double(s[0]), double(s[2])});
        maxX = std::max({maxX, double(s[0]), double(s[2])});
        minY = std::min({minY, double(s[1]), double(s[3])});
        maxY = std::max({maxY, double(s[1]), double(s[3])});
    }
    refX = anchorOf(anchorModeX, minX, maxX);
    refY = anchorOf(anchorModeY, minY, maxY);
    const double dx = maxX - minX, dy = maxY - minY;
    if (width == 0 || height == 0) {
        if (width == 0 && height == 0) return;
        if (dx == 0 || dy == 0) return;
        if (width == 0)
            width = static_cast<float>(dx * height / dy);
        else
            height = static_cast<float>(dy * width / dx);
    }
    // A flat extent is divided as 0.001, so a width of 5 over no X extent gives a scale of 5000.
    scaleX = width / (dx == 0 ? 0.001 : dx);
    scaleY = height / (dy == 0 ? 0.001 : dy);
    switch (aspectMode) {
    case 1: scaleY = scaleX; break;
    case 2: scaleX = scaleY; break;
    case 3:
        if (dy >= dx && height != 0)
            scaleX = scaleY;
        else
            scaleY = scaleX;
        break;
    default: break;
    }
}

}  // namespace SPLINE
