/*
 * Drives one block import. The file is read into a DXF_Blocks reader, the offered block names are
 * handed to a BlockChooser, and each ticked block is copied into the symbol tables through
 * Import_Block. A ticked name already used by a definition, compared without regard to case, is
 * asked for again through an input box. A reading failure, a drawing with no blocks and a normal
 * finish all end with DeleteBlockFiles, so the reader's block files go away on every return path.
 */
#include "Lib_AutocadImportDXF.h"

#include <algorithm>
#include <cctype>

#include "Errors.h"
#include "Interaction.h"

namespace Lib_Autocad {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Compares both sides upper-cased, so "Kerb" counts as taken when "KERB" is in the list.
bool taken(const std::vector<std::string>& list, const std::string& name) {
    const std::string u = upper(name);
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return upper(n) == u; });
}

}  // namespace

bool BlockOffered(const std::string& name) {
    const std::string u = upper(name);
    return u != "*MODEL_SPACE" && u != "*PAPER_SPACE" && u != "POINT" && u != "CIRCLE";
}

int ImportDXF_ShowBlocks(const std::string& fileName, kvr::dxf::SymbolTables& tables,
                         kvr::ui::KVR_Progometer* progress, BlockChooser& chooser, int32_t firstStroke) {
    DXF_Blocks reader;
    DXFDrawingLists lists;
    int added = 0;
    Errors::StepRunner run("Importing a DXF file - Show Blocks");
    bool read = false;
    // If the reading step does not complete, the block files already written are still deleted,
    // and nothing is added.
    if (!run.step([&] { read = reader.ReadDXFFile(fileName, lists, nullptr, progress); })) {
        reader.DeleteBlockFiles();
        return 0;
    }
    if (!read) {
        kvr::ui::msgBox("No blocks were found in the DXF file " + fileName + ".", kvr::ui::vbOKOnly | kvr::ui::vbInformation,
                        "Import from DXF");
        reader.DeleteBlockFiles();
        return 0;
    }
    std::vector<std::string> names;
    // Both limits apply, so a count larger than the names list cannot index past its end. Entry 0
    // is skipped.
    for (int32_t i = 1; i <= lists.No_Blocks && size_t(i) < lists.BlockNames.size(); ++i)
        if (BlockOffered(lists.BlockNames[size_t(i)])) names.push_back(lists.BlockNames[size_t(i)]);
    std::vector<bool> ticked(names.size(), false);
    bool ok = false;
    // The chooser's step result is not checked. If the step does not finish, ok stays false and no
    // block is imported.
    run.step([&] { ok = chooser.choose(reader, fileName, names, ticked); });
    if (ok) {
        for (size_t n = 0; n < names.size() && n < ticked.size(); ++n) {
            if (!ticked[n]) continue;
            const std::string& block = names[n];
            std::string newName;
            // A name taken by a whole definition name, in any case, is asked
            // again until the answer is free; an empty answer or Cancel skips the block.
            std::string proposed = block;
            bool skip = false;
            // The loop tests the block's own name until an answer has been given, then tests the
            // answer. An answer that matches another taken name goes round again.
            while (taken(tables.FeatureList, newName.empty() ? block : newName)) {
                const auto answer = kvr::ui::interaction().inputBox(
                    "Feature, " + (newName.empty() ? block : newName) + " already exists", "Enter New Name for Feature",
                    proposed);
                // An answer equal to the block's own name, in any case, would be refused again, so
                // it skips the block instead of looping.
                if (!answer || answer->empty() || upper(*answer) == upper(block)) {
                    skip = true;  // Cancel, nothing, or the taken name again
                    break;
                }
                newName = *answer;
                proposed = *answer;
            }
            if (skip) continue;
            // The change in lastfeat is the only sign that Import_Block added a definition, so a
            // block that gave nothing does not count.
            const int32_t before = tables.lastfeat;
            reader.Import_Block(block, tables, newName, firstStroke);
            if (tables.lastfeat != before) {
                ++added;
                // The next definition's strokes start straight after this one's. For example,
                // FeatStart 120 and featCount 30 give 150.
                if (firstStroke >= 0)
                    firstStroke = tables.FeatStart[size_t(tables.lastfeat)] + tables.featCount[size_t(tables.lastfeat)];
            }
        }
    }
    reader.DeleteBlockFiles();
    return added;
}

}  // namespace Lib_Autocad
