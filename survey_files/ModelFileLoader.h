#pragma once
// Opening a model file: the points of a coordinate (.GPF) or field-data
// (.PDF) file and the triangles of the triangle file (.TRI) of the same name
// beside it, into one model's arrays.
#include <cstdint>
#include <functional>
#include <string>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"
#include "PointNoteTable.h"
#include "Progometer.h"
#include "TriangleModelArrays.h"

namespace RenderEngine {

// Triangulates the points of a model that has no triangle file: fills the
// model's triangle arrays and NumTri and the highest surface number, showing
// its own texts on the status line and its progress on the bar. Returns false
// when the model cannot be triangulated or the user stopped it (after telling
// the user); the loader then opens nothing.
using ModelTriangulator = std::function<bool(kvr::TriangleModelArrays& model, int16_t& highestSurface,
                                             kvr::ui::StatusLine& status, kvr::ui::KVR_Progometer& progress)>;

// The triangulation the loader uses: the program's own (triangulateForLoader)
// unless another is set; setting none goes back to it.
void setModelTriangulator(ModelTriangulator triangulator);

// Reads a model file into `model`. The extension picks the point reader
// (.PDF the field-data reader and the reduction of its observations; .GPF,
// .TRI and any other the coordinate reader, .TRI naming the coordinate file
// of the same name); the triangles come from the .TRI file of the same name
// beside the file read. The base name and extension are taken from the last
// path component only.
//
// On return an empty fileName means nothing was opened: the file does not
// exist, or reading it was cancelled or failed; the user has been told, and
// the counts are 0. Otherwise fileName names the file read. readPoints false
// reads nothing; useTriangles false skips the triangles; with
// otherExtensionsAreCoordinates false an unknown extension is read as field
// data. highestSurface is set when a triangle file is read. The status line
// shows "Reading coordinate file" or "Reading observation file", then
// "Reading triangle file".
bool ReadModelFile(bool readPoints, bool useTriangles, bool otherExtensionsAreCoordinates, std::string& fileName,
                   kvr::TriangleModelArrays& model, int16_t& highestSurface, bool readNotes,
                   kvr::PagedArray<DirectXHelper::ModelPointRecord>& records, DirectXHelper::PointNoteTable& notes,
                   int32_t& noteCount, int32_t& noteColumns, kvr::ui::StatusLine& status,
                   kvr::ui::KVR_Progometer& progress);

// After a triangle file is read, EdCon holds each triangle's surface number
// (positive) or its flag (0 or negative). Moves the surfaces into EdLayers
// (re-dimensioned for NumTri) and leaves EdCon -1 for them, so EdCon is the
// flag and EdLayers the surface of every triangle.
void splitSurfaceFlags(kvr::PagedArray<int16_t>& EdCon, kvr::PagedArray<int16_t>& EdLayers, int32_t NumTri);

}  // namespace RenderEngine
