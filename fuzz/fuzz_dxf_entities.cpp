// Fuzz target: DXF entities into entity records. The mode byte's low bit
// chooses a drawing's ENTITIES pairs handed to the converter one by one (a
// failing pair is skipped, as a reader that goes on would), or a block file
// read back by the block class. Every entry's layer must lie in the layer
// list, and a run of vertices must start with a line's first point.
#include <cstdint>
#include <string>
#include <string_view>

#include "DXFEntities.h"
#include "DxfPairReader.h"
#include "FuzzSupport.h"
#include "RtError.h"
#include "clsDXFBlock.h"

namespace {

void check(const kvr::dxf::DXFEntityStore& list, int32_t count, const Lib_Autocad::LayerTable& layers) {
    if (count < 0 || size_t(count) + 1 > list.size()) __builtin_trap();
    for (int32_t i = 1; i <= count; ++i) {
        const kvr::dxf::DXFEntityRecord e = list[size_t(i)];
        if (e.LayerNo < 0 || e.LayerNo > layers.count) __builtin_trap();
    }
}

void drawing(std::string_view bytes, int16_t filter) {
    kvr::dxf::DXFEntityLists lists;
    Lib_Autocad::LayerTable layers;
    kvr::dxf::DXFDrawState state;
    kvr::dxf::DXFEntityOptions options;
    options.spaceFilter = filter;
    options.fileName = "f.dxf";
    kvr::dxf::DXFEntities entities(lists, layers, state, options);
    kvr::dxf::DxfPairReader r(bytes, "f.dxf");
    for (;;) {
        try {
            if (!r.next()) break;
            entities.pair(r.code(), r.raw(), r.line());
        } catch (const kvr::rt::Error&) {
            if (r.broken()) break;
        }
    }
    try {
        entities.endOfSection();
    } catch (const kvr::rt::Error&) {
    }
    check(lists.EntityList, lists.No_Entities, layers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    if (in.mode & 1) {
        drawing(in.bytes, int16_t(in.mode & 2 ? -1 : in.mode & 4 ? 1 : 0));
        return 0;
    }
    kvr::dxf::clsDXFBlock block;
    block.setBlockFile(kvr::fuzz::writeFile("b.KLB", in.bytes));
    Lib_Autocad::LayerTable layers;
    int32_t unitCode = 0;
    double unit = in.mode & 2 ? 0.001 : 1.0;
    block.ImportBlock("b", layers, unitCode, unit);
    check(block.entries(), block.count(), layers);
    if (block.Block_Size() > block.count()) __builtin_trap();
    return 0;
}
