#pragma once
// One triangulated ground model for a small preview picture: a .TRI triangle
// file with the points file beside it (the .PDF field-data file of the same
// name when the triangles lie in the job's field-data folder, else the .GPF
// coordinate file), or a .GPF coordinate file with its .TRI beside it. The
// model is kept in flat arrays, drawn as a wire frame (each edge shared by two
// drawn triangles once), and handed out in the paged or the flat layout.
//
// A previewing caller: InitDTM; LoadDTM(name); getDTMExtents; set the
// picture's scale; Visible = true; DrawDTM(picture, colour, !Visible); and
// DrawDTM(picture, colour, true) to draw the edges in the background colour.
#include <cstdint>
#include <string>

#include "DrawingSurface.h"
#include "FlatArray.h"
#include "PagedArray.h"

namespace FileDialogsOlder {

class KVRDTM {
public:
    // True after DrawDTM drew the model, false after it erased it or had no triangles.
    bool Visible = false;

    // Sizes every array for the counts held, all elements cleared.
    void InitDTM();
    void getDTMExtents(double& minX, double& maxX, double& minY, double& maxY) const;
    // Loads the model of a .TRI or .GPF file. Starts from an empty model;
    // false, with nothing loaded, when the name is of another type, one of the
    // two files is missing, a read failed or was stopped, or no point or no
    // triangle was read. Read failures are reported under "Reading Second
    // Model".
    bool LoadDTM(const std::string& FileName);
    // Draws the edges of the drawn triangles (flag not 0) with at least one
    // end inside the picture's visible rectangle, in Colour, or with Kill in
    // the picture's background colour.
    void DrawDTM(kvr::ui::DrawingSurface& piccntrl, int32_t Colour, bool Kill);
    // The model in the paged layout (the caller's arrays are re-dimensioned).
    void ExtractModel16(kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& z,
                        int32_t& numcoords, kvr::PagedArray3<int32_t>& tri, kvr::PagedArray3<int32_t>& adj,
                        kvr::PagedArray<int16_t>& Con, int32_t& NumTris) const;
    // The model in the flat layout.
    void ExtractModel32(kvr::FlatArray<double>& X, kvr::FlatArray<double>& Y, kvr::FlatArray<double>& z,
                        int32_t& numcoords, kvr::FlatArray3<int32_t>& tri, kvr::FlatArray3<int32_t>& adj,
                        kvr::FlatArray<int16_t>& Con, int32_t& NumTris) const;

    int32_t pointCount() const { return numPts_; }
    int32_t triangleCount() const { return numTri_; }
    int16_t flag(int32_t t) const { return flags_.at(t); }
    int16_t surface(int32_t t) const { return surfaces_.at(t); }
    int32_t vertex(int32_t t, int j) const { return vertices_.at(t, j); }
    int32_t neighbour(int32_t t, int j) const { return neighbours_.at(t, j); }

    // The points file paired with a triangle file, or the triangle file paired
    // with a coordinate file; empty for a name of another type.
    static void modelFiles(const std::string& FileName, std::string& pointsFile, std::string& triangleFile);

private:
    void clear();

    int32_t numPts_ = 0, numTri_ = 0;
    kvr::PagedArray<double> x_, y_, z_;
    kvr::PagedArray3<int32_t> vertices_, neighbours_;
    kvr::PagedArray<int16_t> flags_, surfaces_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace FileDialogsOlder
