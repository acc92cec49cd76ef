#include "clsDXFBlock.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "DXFEntities.h"
#include "DxfPairReader.h"
#include "Errors.h"
#include "MappedFile.h"
#include "RtError.h"
#include "RtNumber.h"

namespace kvr::dxf {

namespace {

constexpr const char* ErrorTitle = "Importing a DXF Block - Insert Block";
// Segments per full turn of a block's arcs and ellipses.
constexpr int32_t BlockCurveSegments = 200;

// The group code of a code line: its leading number (none is 0), as a
// 16-bit whole number.
int32_t groupCode(std::string_view line, const std::string& file, int64_t lineNo) {
    // The usual code line, blanks and then up to four digits, read straight.
    size_t i = line.find_first_not_of(' ');
    if (i != std::string_view::npos && line.size() - i <= 4) {
        int32_t code = 0;
        for (; i < line.size() && static_cast<unsigned>(line[i] - '0') < 10; ++i) code = code * 10 + (line[i] - '0');
        if (i == line.size()) return code;
    }
    const double v = rt::Val(line);
    if (!(v >= -32768.5 && v < 32767.5))
        throw rt::Error(rt::Overflow,
                        "The block file " + file + " cannot be read: the group code \"" +
                            std::string(line.substr(0, 40)) + "\" is too large",
                        static_cast<int32_t>(std::min<int64_t>(lineNo, INT32_MAX)));
    return rt::CInt(v);
}

}  // namespace

void clsDXFBlock::ImportBlock(const std::string& InsertName, Lib_Autocad::LayerTable& layers,
                              int32_t& BlockUnit_InDXF, double& Block_Unit) {
    lists_ = DXFEntityLists{};
    blockName_ = InsertName;
    const std::string file = !blockFile_.empty() ? blockFile_
                                                 : Lib_Autocad::GetDataFolder() +
                                                       Lib_Autocad::FilterBlockName(InsertName) + ".KLB";
    // Bytes given stand for the file once.
    const bool given = std::exchange(bytesGiven_, false) && !blockFile_.empty();
    const std::string_view givenBytes = std::exchange(blockBytes_, {});
    std::error_code ec;
    if (InsertName.empty() && blockFile_.empty()) return;
    if (!given && !std::filesystem::is_regular_file(file, ec)) return;

    Errors::StepRunner run(ErrorTitle);
    kvr::files::MappedFile mapped;
    if (!given && (!run.step([&] { mapped = kvr::files::MappedFile(file); }) ||
                   run.lastAnswer() == Errors::ErrorAction::ContinueNext))
        return;
    const std::string_view bytes = given ? givenBytes : mapped.bytes();

    // A block's arcs are kept as their steps, so its other entries take a
    // dozen bytes and more each (a vertex's two shortest pairs): room for one
    // entry per sixteen bytes, and the list grows past it when it must. A
    // drawing's thousands of blocks then touch a quarter of the memory.
    lists_.EntityList.reserve(bytes.size() / 16 + 1);
    DXFDrawState state;
    DXFEntityOptions options;
    options.road = DXFEntityRoad::Block;
    options.arcSegments = options.ellipseSegments = BlockCurveSegments;
    options.unitCode = BlockUnit_InDXF;
    options.unitFactor = Block_Unit;
    options.fileName = file;
    DXFEntities entities(lists_, layers, state, options);
    auto publishUnits = [&] {
        BlockUnit_InDXF = entities.unitCode();
        Block_Unit = entities.unitFactor();
    };
    // Each pair is one step: a failure is answered in the box, and the pair
    // is tried again or the read ends.
    auto step = [&](auto&& work) {
        return run.step(work) && run.lastAnswer() != Errors::ErrorAction::ContinueNext;
    };
    DxfPairReader reader(bytes, file);
    bool completed = true;
    if (reader.binary()) {
        for (;;) {
            bool more = false;
            if (!step([&] { more = reader.next(); })) completed = false;
            if (!completed || !more) break;
            if (!step([&] { entities.pair(reader); })) completed = false;
            if (!completed) break;
        }
    } else {
        int64_t lineNo = 0;
        std::string_view codeLine, value;
        // A last code line without its value is dropped.
        while (reader.nextRawLine(codeLine) && reader.nextRawLine(value)) {
            const int64_t at = lineNo + 1;
            lineNo += 2;
            if (!step([&] { entities.pair(groupCode(codeLine, file, at), value, at); })) {
                completed = false;
                break;
            }
        }
    }
    publishUnits();
    if (!completed) return;
    // The end of the file ends the entity in hand, marker or not.
    if (!step([&] { entities.endOfSection(); })) return;
    blockSize_ = lists_.No_Entities;
}

}  // namespace kvr::dxf
