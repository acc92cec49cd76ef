// Fuzz target: the drawing reader with its block files, text and binary
// drawings. The lists must agree with their counts, every block file written
// must lie in the read's own folder and end at an end-of-block or end-of-file
// record, and deleting them must leave nothing of the read behind.
#include <cstdint>
#include <filesystem>
#include <string>

#include "DXF_Blocks.h"
#include "DXFEntityConverter.h"
#include "FuzzSupport.h"
#include "MappedFile.h"

namespace {

// Touches every value the entity conversion would read.
class TouchingSink : public kvr::dxf::DXFEntitySink {
public:
    void attach(kvr::dxf::DXFDrawState&, Lib_Autocad::LayerTable& l) override { layers = &l; }
    void pair(const kvr::dxf::DxfPairReader& p, const kvr::dxf::DXFDrawState& s) override {
        total += p.raw().size() + s.lineType.size() + size_t(s.layerIndex);
        if (!layers || s.layerIndex < 0 || s.layerIndex > layers->count) __builtin_trap();
        if (p.isNumber()) total += size_t(p.number() != 0);
    }
    void endOfSection() override { ++sections; }
    size_t total = 0;
    int sections = 0;
    const Lib_Autocad::LayerTable* layers = nullptr;
};

bool endsAsABlockFile(const std::string& bytes) {
    auto endsWith = [&](const std::string& tail) {
        return bytes.size() >= tail.size() && bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
    };
    return bytes.rfind("0\r\n", 0) == 0 && (endsWith("ENDBLK\r\n") || endsWith("EOF\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("d.dxf", in.bytes);
    DXF_Blocks blocks;
    DXFDrawingLists lists;
    TouchingSink sink;
    kvr::dxf::DXFEntityLists records;
    kvr::dxf::DXFEntityConverter converter(records);
    kvr::dxf::DXFEntitySink* chosen = (in.mode & 2) ? nullptr : (in.mode & 4) ? static_cast<kvr::dxf::DXFEntitySink*>(&converter) : &sink;
    blocks.ReadDXFFile(file, lists, chosen, nullptr);
    if (records.EntityList.size() < size_t(records.No_Entities) + 1) __builtin_trap();
    if (lists.BlockNames.size() != size_t(lists.No_Blocks) + 1) __builtin_trap();
    if (lists.BlockColours.size() != lists.BlockNames.size()) __builtin_trap();
    if (lists.Layers.names.size() != size_t(lists.Layers.count) + 1) __builtin_trap();
    if (blocks.BlockList.size() != size_t(blocks.BlockCount) + 1) __builtin_trap();
    const kvr::dxf::DXFBlockFiles& files = blocks.BlockFiles();
    for (const std::string& f : files.written()) {
        if (std::filesystem::path(f).parent_path() != std::filesystem::path(files.folder()).parent_path()) __builtin_trap();
        const kvr::files::MappedFile written(f);
        if (!endsAsABlockFile(std::string(written.bytes()))) __builtin_trap();
    }
    const std::string folder = files.folder();
    blocks.DeleteBlockFiles();
    if (!folder.empty() && std::filesystem::exists(folder)) __builtin_trap();
    return 0;
}
