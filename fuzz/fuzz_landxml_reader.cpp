// Fuzz target of the LandXML reader: any bytes are read by every reader
// without a crash, and a model the TIN import hands over names only points
// it holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "KVR_LandXML.h"
#include "LandXmlTinImport.h"
#include "RtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("f.xml", in.bytes);

    kvr::TriangleModelArrays m;
    if (LandXmlTinImport::importSurface(file, m, nullptr)) {
        if (m.NumTri < 1 || m.NumPts < 1) std::abort();
        for (int32_t t = 1; t <= m.NumTri; ++t)
            for (int k = 1; k <= 3; ++k)
                if (m.EdTri.at(t, k) < 1 || m.EdTri.at(t, k) > m.NumPts) std::abort();
    } else if (m.NumTri != 0) {
        std::abort();  // a refused file hands over no triangle
    }

    KVR_LandXML reader;
    reader.setFileName(file);
    kvr::TriangleModelArrays again;
    reader.ImportLandXML_TIN(again);
    bool metric = false;
    int16_t angular = 0, linear = 0;
    reader.ImportLandXML_Units(metric, angular, linear);
    kvr::PagedArray<DirectXHelper::ModelPointRecord> points;
    kvr::PagedArray<std::string> names, codes;
    kvr::PagedArray<double> xs, ys, zs;
    DirectXHelper::PointNoteTable notes;
    int32_t count = 0, noteCount = 0;
    int16_t notesPerPoint = 0;
    reader.readCgPoints(points, names, xs, ys, zs, count, codes, notesPerPoint, notes, noteCount);
    reader.ImportLandXML_Alignments();
    for (int32_t a = 0; a <= reader.alignmentCount(); ++a)
        for (int32_t k = 1; k <= reader.alignments()[size_t(a)].elementCount; ++k) (void)reader.alignmentElement(a, k);
    reader.ImportLandXML_PipeNetwork();
    if (reader.structCount() > int32_t(reader.structTable().size())) std::abort();
    return 0;
}
