#pragma once
// The points of one survey file for a small preview picture: a .GPF
// coordinate file of either version, or a .PDF field-data file whose
// observations are turned into points (mFileOpen). The points are drawn as
// single dots with the NOT-XOR pen, so drawing them again in the colour
// actually used takes them off the picture. openExtents only scans a .GPF
// file for its number of points and its extents, without keeping points.
//
// A previewing caller: openCoords(name); getCoordExtents; set the picture's
// scale; Visible = true; DrawCoords(picture, colour, !Visible); and
// DrawCoords(picture, colour, true) to take the points off again.
#include <cstdint>
#include <optional>
#include <string>

#include "DirectXHelperRecords.h"
#include "DrawingSurface.h"
#include "PagedArray.h"

namespace FileDialogsOlder {

class KVRCoords {
public:
    // True after DrawCoords drew the points, false after it erased them or had none.
    bool Visible = false;

    // Reads the points of a .GPF or .PDF file (the last three characters of
    // the name, any case); false when the file does not exist, is of another
    // type or could not be read. Failures are reported under "Opening
    // Coordinate File".
    bool openCoords(const std::string& FileName);
    // Draws (Kill false) or erases (Kill true) the points read by the last
    // openCoords. A colour that lies within 50 of the background in red,
    // green and blue is drawn as its complement; the erase uses the colour
    // that was drawn.
    void DrawCoords(kvr::ui::DrawingSurface& piccntrl, int32_t Colour, bool Kill);
    // The points read by openCoords, or the point lines counted by openExtents.
    int32_t CoordCount() const { return count_; }
    void getCoordExtents(double& minX, double& maxX, double& minY, double& maxY) const;
    void getCoordExtents4Search(double& minX, double& maxX, double& minY, double& maxY, double& minZ,
                                double& maxZ) const;
    // Counts the point lines of a .GPF file and their easting, northing and
    // level extents; the points read by openCoords stay as they are.
    bool openExtents(const std::string& FileName);

    // The points held for drawing (those of the last openCoords).
    int32_t pointsHeld() const { return pointsHeld_; }
    const kvr::PagedArray<double>& X() const { return x_; }
    const kvr::PagedArray<double>& Y() const { return y_; }
    const kvr::PagedArray<double>& Z() const { return z_; }

private:
    void resetCoords();
    void sizePointArrays(int32_t n);
    void resetExtents();
    bool scanExtents(const std::string& fileName, int version);

    kvr::PagedArray<double> x_, y_, z_;
    kvr::PagedArray<DirectXHelper::FieldObservation> observations_;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records_;
    int32_t count_ = 0;
    int32_t pointsHeld_ = 0;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, minZ_ = 0, maxZ_ = 0;
    // The colour the points are on the picture in, while they are.
    std::optional<uint32_t> drawnColour_;
};

// The version a .GPF file's first line gives: 2 when, in upper case, it holds
// ";KVR GROUND PLOT FILE VERSION 2" anywhere, else 1.
int gpfVersionOfFirstLine(const std::string& firstLine);

}  // namespace FileDialogsOlder
