#include "DXF_Blocks.h"

#include <filesystem>

#include "DXFSectionMachine.h"
#include "DxfPairReader.h"
#include "Errors.h"
#include "Interaction.h"
#include "MappedFile.h"
#include "PathLayer.h"
#include "RtError.h"

namespace {

constexpr const char* ErrorTitle = "Importing a DXF file - Read Blocks from File";

std::string trimSpaces(std::string s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void showCustomObjects(const std::vector<std::string>& objects) {
    std::string text =
        "This DXF file has the following custom objects present, with associated with the data\r\n"
        "It is advised that the custom obects are exploded and purged from the DXF file in Autocad\r\n\r\n";
    for (const std::string& o : objects) text += o + "\r\n";
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbQuestion, "Warning");
}

}  // namespace

bool DXF_Blocks::ReadDXFFile(const std::string& DXFFile, DXFDrawingLists& lists, kvr::dxf::DXFEntitySink* entities,
                             kvr::ui::KVR_Progometer* progress) {
    lists.BlockNames.assign(1, "");
    lists.BlockColours.assign(1, 0);
    lists.Layers = Lib_Autocad::LayerTable{};
    const size_t linetypes = size_t(std::max(lists.No_Linetypes, 0)) + 1;
    if (lists.Linetype_Names.size() < linetypes) lists.Linetype_Names.resize(linetypes);
    if (lists.Linetype_Patterns.size() < linetypes) lists.Linetype_Patterns.resize(linetypes);
    BlockCount = 0;
    BlockList.assign(1, DXFBlockEntry{});
    Style_Used.assign(1, "");
    Style_FontName.assign(1, "");
    No_Style = 0;
    UnitsHonoured = false;
    if (ArcSegments < 1) ArcSegments = 400;
    if (EllipseSegments < 1) EllipseSegments = 400;
    files_.reset();

    const std::string name = trimSpaces(DXFFile);
    const auto found = name.empty() ? std::nullopt : kvr::path::resolveExisting(name);
    std::error_code ec;
    if (found && std::filesystem::is_regular_file(*found, ec)) {
        if (progress) progress->start();
        UnitFactor = 1.0;
        Errors::StepRunner run(ErrorTitle);
        auto leave = [&] {
            try {
                files_.finish();
            } catch (const kvr::rt::Error&) {
                // Leaving after an error already: the files written so far stay recorded.
            }
            if (progress) progress->finish();
            return false;
        };
        kvr::files::MappedFile file;
        if (!run.step([&] { file = kvr::files::MappedFile(found->string()); })) return leave();
        kvr::dxf::DxfPairReader reader(file.bytes(), name);
        kvr::dxf::DXFSectionMachine machine(*this, lists, files_, reader, entities, name);
        const double size = double(std::max<size_t>(reader.size(), 1));
        int lastPercent = 0;
        bool ended = false, cancelled = false;
        // What follows every pair, the one that failed and was passed over included.
        auto afterPair = [&] {
            if (reader.broken()) {
                // Nothing after a binary drawing's lost pair can be read.
                machine.cutOffReported();
                ended = true;
            }
            if (progress) {
                const int percent = int(double(reader.bytesRead()) / size * 100.0);
                if (percent != lastPercent) progress->setPercentDone(lastPercent = percent);
                cancelled = progress->Cancel();
            }
            // Whatever follows the end-of-file record is no part of the drawing.
            if (machine.atEnd()) ended = true;
        };
        // One step runs the pairs up to the end or a failure; after a failure
        // passed over (or tried again) the pairs go on from the next one.
        while (!ended && !cancelled) {
            if (!run.step([&] {
                    while (!ended && !cancelled) {
                        if (!reader.next()) ended = true;
                        else machine.pair();
                        afterPair();
                        // Without a progress to show and ask, the entities'
                        // pairs run in a loop of their own; what follows a
                        // pair only matters once that loop stops.
                        if (!progress && !ended && machine.convertingEntities()) {
                            if (!machine.entityPairs()) ended = true;
                            afterPair();
                        }
                    }
                }))
                return leave();
            if (!ended && !cancelled) afterPair();
        }
        if (!run.step([&] { machine.finishBlockFiles(); })) return leave();
        if (ended && !run.step([&] { machine.endOfFile(); })) return leave();
        if (progress) progress->finish();
        if (!machine.customObjects().empty()) showCustomObjects(machine.customObjects());
    }

    // Without a BLOCK_RECORD table the listed blocks make the block table.
    if (BlockCount == 0) {
        BlockCount = lists.No_Blocks;
        BlockList.assign(size_t(BlockCount) + 1, DXFBlockEntry{});
        for (int32_t i = 0; i <= BlockCount && size_t(i) < lists.BlockNames.size(); ++i)
            BlockList[size_t(i)].Name = lists.BlockNames[size_t(i)];
    }
    finalStage(lists);
    return lists.No_Blocks > 0;
}
