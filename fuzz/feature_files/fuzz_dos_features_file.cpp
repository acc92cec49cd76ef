// Fuzz target of the DOS features file reader: the bytes before the first
// 0x01 byte are the DOS file, the rest its attribute file.
#include <filesystem>
#include <fstream>

#include "DosFeaturesFile.h"
#include "FeatureFuzzSupport.h"

using namespace FeatFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // With no 0x01 byte, cut is npos: the attribute file is empty and substr(0, npos) below makes
    // the whole input the DOS file. For example, "AB\x01CD" gives DAT "AB" and MOR "CD".
    const size_t cut = all.find('\x01');
    const std::string mor = kvr::fuzz::beginWithFile("FEATURES.MOR", cut == std::string_view::npos ? "" : all.substr(cut + 1));
    (void)mor;
    // FEATURES.DAT goes beside FEATURES.MOR, written after beginWithFile() has done its reset.
    const std::string file = (std::filesystem::path(mor).parent_path() / "FEATURES.DAT").string();
    {
        // The inner scope closes the stream, so its bytes are flushed before the reader opens the
        // file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string_view dat = all.substr(0, cut);
        out.write(dat.data(), static_cast<std::streamsize>(dat.size()));
    }
    FeatureDefsSorted = true;
    PointFeatureDefTable points(101);
    LineFeatureDefTable lines(101);
    int pointCount = 0, lineCount = 0, layerCount = 0;
    FeatureLayerList layers(11);
    ReadDosFeaturesFile(file, points, pointCount, lines, lineCount, layers, layerCount);
    using kvr::fuzz::require;
    // Counts must stay below the table sizes made above (101 points, 101 lines, 11 layers).
    require(pointCount >= 0 && pointCount < static_cast<int>(points.size()), "point count within its table");
    require(lineCount >= 0 && lineCount < static_cast<int>(lines.size()), "line count within its table");
    require(layerCount < static_cast<int>(layers.size()), "layer count within its list");
    return 0;
}
