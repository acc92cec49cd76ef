// Fuzz target: a block file turned into coded points for a symbol, the file
// inserting itself and a second block so that nesting, cycles and units are
// met. The point lists must stay as long as their count, and the
// conversion must end.
#include <cstdint>
#include <string>

#include "DXFBlockConversion.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("b.KLB", in.bytes);
    Lib_Autocad::LayerTable layers;
    kvr::dxf::BlockSource source;
    source.fileOf = [&](const std::string& name) { return name == "B" || name == "C" ? file : std::string(); };
    source.unitOf = [](const std::string& name, int32_t& code, double& factor) {
        code = name == "C" ? 4 : 0;
        factor = name == "C" ? 0.001 : 1.0;
    };
    source.layers = &layers;
    kvr::dxf::BlockConversionSettings settings;
    settings.arcSegments = (in.mode & 1) ? 0 : 100;
    Lib_Autocad::CodedPoints points;
    kvr::dxf::DXFBlockConversion conversion(source, settings);
    conversion.convert("B", {}, points);
    if (points.codes.size() != size_t(points.count) + 1 || points.X.size() != points.codes.size() ||
        points.Y.size() != points.codes.size())
        __builtin_trap();
    return 0;
}
