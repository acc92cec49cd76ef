#pragma once
// Everything a display hands to KVRModel::BuildModel: the loader's points,
// labels and triangles, the surface settings by surface number, the device,
// the centre, the point records and notes, a progress window and the shading
// request. Callers move the large arrays in.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DirectXHelperRecords.h"
#include "ModelFrame.h"
#include "PointNoteTable.h"
#include "TriangleModelArrays.h"

class D3DX8;
class Direct3DDevice8;
class ModelProgressWindow;

struct ModelBuildArgs {
    // X, Y, z, numberOfCoords, Triangle32, adj32, con32, layers32,
    // numberOfTriangles and ModLabels, in the loader's paged layout
    // (model.X ... model.NumTri; surface numbers 0 to 255, 0 drawn as 1).
    kvr::TriangleModelArrays model;

    // Per surface number 0 to 255.
    std::array<int32_t, 256> LayerCutColours{};   // 0x00BBGGRR
    std::array<int32_t, 256> LayerFillColours{};  // 0x00BBGGRR
    std::array<std::string, 256> tex;             // texture picture per surface; empty for none
    std::array<std::string, 256> layerNames;
    std::array<double, 256> layerdips{};
    std::array<int16_t, 256> UseLayer{};  // nonzero: the surface is visible

    std::shared_ptr<Direct3DDevice8> d3ddev;
    std::shared_ptr<D3DX8> d3dx;
    SurveyVector midCoord;  // the model's centre, taken off every coordinate

    // The point records and note table as the loader gives them. With
    // packedRecords set they are taken over as they are (with numNotes and
    // numNotesCols below) and the per-field arrays are not read.
    bool packedRecords = false;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;

    // The fields of each point's record, elements 1 to the point count.
    std::vector<std::string> PtNo;
    std::vector<float> Target;
    std::vector<double> Dat;
    std::vector<int32_t> flag;

    // The note entries, elements 1 to numNotes.
    std::vector<std::string> noteLabels;
    std::vector<int32_t> notePtindex, noteNextptr;
    int32_t numNotes = 0;
    int16_t numNotesCols = 0;

    ModelProgressWindow* progressForm = nullptr;  // none: no window is shown
    std::string FileName;                         // not used by the build

    // Shading by value: mode 0 none, 1 easting, 2 northing, 3 level, 4 the
    // point notes; colours 0x00BBGGRR; the value range (1E+38 and -1E+38 take
    // the model's extent in survey coordinates) and the size range.
    int32_t shadingMode = 0;
    int32_t maxcol = 0, mincol = 0;
    double maxcoord = 1E+38, mincoord = -1E+38;
    float maxSize = 1, minSize = 0;
};
