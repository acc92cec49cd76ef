#pragma once
// The triangle file (.TRI) of a model: a header line of two numbers (lines to
// skip, triangle count), then one line per triangle of three point numbers,
// three neighbour numbers and a surface value, separated by commas (or
// blanks). The surface value of a triangle on surface s (1 to 255) is
// -1 - s/1000; any other value is the triangle's flag.
#include <cstdint>
#include <string>

#include "PagedArray.h"
#include "Progometer.h"

namespace BIGGPFIN {

enum class TriangleReadResult {
    Complete,   // the file was read to the last triangle its header announces
    NoFile,     // no file of that name; nothing read
    Cancelled,  // the user stopped the read; NumTri unchanged
    Failed,     // a failure ended the read, or the file holds triangles that
                // cannot belong to the model; NumTri unchanged
};

// Reads the triangles of a file into EdTri, EdAdj and EdCon after the first
// NumTri elements and raises NumTri by the number stored. A name without an
// extension gets ".Tri"; a name without a folder is looked for in the job's
// coordinate folder. With convertSurfaceCodes, a surface value becomes its
// surface number in EdCon and highestSurface the largest one met (255 when
// there was none). numberOffset is added to the point numbers (and the
// neighbours are numbered after the NumTri triangles already held).
//
// Lines with other than seven values are reported one by one (OK skips the
// line, Cancel stops reading); skipped lines are not counted, and neighbours
// that named them become 0. When pointCount is given (0 or more), a point
// number outside 1 to pointCount, or a neighbour outside the file's
// triangles, stops the read with a message naming the file and line.
TriangleReadResult ReadTriangleFile(const std::string& fileName, int32_t numberOffset, kvr::PagedArray3<int32_t>& EdTri,
                                    kvr::PagedArray3<int32_t>& EdAdj, kvr::PagedArray<int16_t>& EdCon,
                                    int32_t& NumTri, bool convertSurfaceCodes, int16_t& highestSurface,
                                    kvr::ui::KVR_Progometer* progress, int32_t pointCount = -1);

}  // namespace BIGGPFIN

namespace DTM_BIGGPF {

// Writes triangles 1 to NumTri to the file (replacing it only once the whole
// file is written). A triangle on surface s (EdLayers 1 up) is written with
// its surface value; a triangle on no surface with its flag (EdCon), so that
// both read back as they were. A model without points or triangles writes a
// file that holds no triangles. X, Y and Z are not read.
void WriteTriangleFile(const std::string& fileName, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                       const kvr::PagedArray<double>& Z, int32_t NumPts, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdLayers,
                       const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri, kvr::ui::KVR_Progometer* progress,
                       bool& succeeded);

// The surface value written for a triangle: -1 - surface/1000 for a surface
// from 1 up, otherwise the flag (0 or below; a positive flag as -1).
double surfaceValue(int16_t surface, int16_t flag);

}  // namespace DTM_BIGGPF
