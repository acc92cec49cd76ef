#pragma once
// The DXF model import: the 3D faces, polygon meshes and polyface meshes of a
// drawing's ENTITIES section become the points and triangles of a new model.
// Every corner of every triangle is a point of its own; coordinates are kept
// as they stand. Everything else in a drawing is passed over.
#include <cstdint>
#include <string>
#include <vector>

#include "Progometer.h"
#include "TriangleModelArrays.h"

namespace ThreeDRend {

// How one import ended.
struct DxfImportOutcome {
    bool opened = false;     // the file was there and read (wholly, up to a cancel, or to an error)
    bool cancelled = false;  // the user asked to stop; what was read so far stays
    bool failed = false;     // an error ended the import: the outputs hold no points and no triangles
};

// Imports the drawing `path` (blanks around it ignored) into the model arrays,
// whose counts the caller passes as 0. A missing file or an empty path returns
// at once, showing nothing. Errors are reported under "Importing a DXF file"
// with the file and line; ending there leaves no model. The progress bar, when
// given, is started, shown the whole percentage of bytes read, asked after
// every group whether to cancel, and finished.
DxfImportOutcome importDXF(const std::string& path, kvr::TriangleModelArrays& model,
                           kvr::ui::KVR_Progometer* progress);

// Appends one point to the model; returns its number.
int32_t appendModelPoint(double x, double y, double z, kvr::TriangleModelArrays& model);

struct MeshVertex {
    double x = 0, y = 0, z = kvr::NoLevel;
};

// A polygon mesh of M × N vertices into points and triangles. The vertex list
// (numbered from 1, entry 0 unused) holds M rows of N vertices, as DXF
// writes them: vertex (m, n) is entry m·N + n + 1. Each cell of the mesh gives
// two triangles with the flag -1. A list shorter than M × N raises
// subscript error 9.
void triangulatePolygonMesh(kvr::TriangleModelArrays& model, const std::vector<MeshVertex>& vertices, int32_t M,
                            int32_t N);

// The display's DXF surface reader: imports, and when a drawing read to its
// end holds no 3D faces or meshes, tells the user so naming the file.
// True when the model has triangles.
bool importDxfSurface(const std::string& fileName, kvr::TriangleModelArrays& model,
                      kvr::ui::KVR_Progometer* progress);

}  // namespace ThreeDRend
