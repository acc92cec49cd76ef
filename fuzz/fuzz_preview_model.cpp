// Fuzz target: the preview ground-model reader. The input holds the points
// file and the triangle file, split at the first NUL byte; the mode chooses a
// coordinate file or a field-data file (in the job's field-data folder).
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "JobSettings.h"
#include "KVRDTM.h"
#include "PictureBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const size_t split = in.bytes.find('\0');
    const std::string_view points = in.bytes.substr(0, split);
    const std::string_view triangles = split == std::string_view::npos ? std::string_view() : in.bytes.substr(split + 1);
    const bool fieldData = (in.mode & 2) != 0;
    kvr::ObservationFolderName = "Psion";
    std::filesystem::create_directories(kvr::fuzz::root() / "files" / "Psion");
    const std::string folder = fieldData ? "Psion/" : "";
    kvr::fuzz::writeFile(folder + (fieldData ? "m.PDF" : "m.GPF"), points);
    const std::string tri = kvr::fuzz::writeFile(folder + "m.TRI", triangles);
    FileDialogsOlder::KVRDTM model;
    model.InitDTM();
    if (model.LoadDTM(tri)) {
        double minX, maxX, minY, maxY;
        model.getDTMExtents(minX, maxX, minY, maxY);
        kvr::plan::PictureBox pic(16, 16, 15);
        pic.Scale(minX, maxY, maxX, minY);
        model.DrawDTM(pic, 0xFF, false);
        model.DrawDTM(pic, 0xFF, true);
        kvr::PagedArray<double> X, Y, Z;
        kvr::PagedArray3<int32_t> tris, adj;
        kvr::PagedArray<int16_t> con;
        int32_t n = 0, nt = 0;
        model.ExtractModel16(X, Y, Z, n, tris, adj, con, nt);
    }
    return 0;
}
