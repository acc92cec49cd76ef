// File > Import from DXF in the symbol editor: blocks of a hand-made drawing
// appended as point symbols after the tail, also when the tail is not the
// last entry, existing strokes untouched, names cleaned, only this import's
// block files deleted; cancelled dialogs and drawings without blocks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>

#include "DXF_Blocks.h"
#include "Lib_Autocad.h"
#include "Lib_AutocadImportDXF.h"
#include "SymbolEditorFixture.h"
#include "SymbolFile.h"

using namespace symbol_editor;
using symbol_editor::test::Shown;
using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

// Ticks every block offered, or cancels; notes the block files of the read.
class Chooser : public Lib_Autocad::BlockChooser {
public:
    bool ok = true;
    std::vector<std::string> offered;
    std::vector<std::string>* files = nullptr;
    bool choose(DXF_Blocks& reader, const std::string&, const std::vector<std::string>& names,
                std::vector<bool>& ticked) override {
        offered = names;
        *files = reader.BlockFiles().written();
        ticked.assign(names.size(), true);
        return ok;
    }
};

struct Importing : Shown {
    std::vector<std::string> files;
    std::vector<std::string> offered;
    explicit Importing(bool ok = true) {
        e->blockChooser = [this, ok] {
            auto c = std::make_unique<Chooser>();
            c->ok = ok;
            c->files = &files;
            return c;
        };
    }
    void import(const std::string& dxf) {
        kvr::test::ScriptedFileDialog::answers = {dxf};
        e->MNU_File_ImportDXF->trigger();
    }
};

std::string blocksFile() { return kvr::test::fixture("symbol_editor/blocks.dxf").string(); }

}  // namespace

TEST(SymbolEditorDxfImport, BlocksGoAfterTheTailAndNoStrokeMoves) {
    for (const bool tailIsLast : {true, false}) {
        SCOPED_TRACE(tailIsLast ? "the tail is the last entry" : "the tail is the first entry");
        Importing s;
        if (!tailIsLast) {
            // CROSS grows by a row: it moves to the free end and becomes the tail.
            s.e->numbersGrid->addRowText("1\t1\t2\t2");
            s.e->tableChanged = true;
            s.e->StoreTableInFeature(0);
            ASSERT_EQ(s.e->doc.tailFeature, 0);
        }
        const EditorDocument before = s.e->doc;
        const int32_t free = before.nextFreeSlot();
        const std::string stranger = Lib_Autocad::GetDataFolder() + "someone_else.KLB";
        kvr::test::writeBytes(stranger, "0\r\nEOF\r\n");
        ui().queueInput("CROSS2");  // CROSS is taken
        s.e->tableChanged = false;
        s.import(blocksFile());
        ASSERT_EQ(s.e->doc.entryCount(), 4);
        EXPECT_EQ(s.e->FeatureList->count(), 4);
        EXPECT_EQ(s.e->doc.names[2], "CROSS2");
        EXPECT_EQ(s.e->doc.names[3], "A_B") << "a double quote cannot stand in a name";
        EXPECT_EQ(s.e->FeatureList->itemText(3).toStdString(), "A_B");
        EXPECT_FALSE(s.e->doc.isLine(2));
        EXPECT_FALSE(s.e->doc.isLine(3));
        EXPECT_EQ(s.e->doc.firstStroke[2], free);
        EXPECT_EQ(s.e->doc.strokeCount[2], 1);
        EXPECT_EQ(s.e->doc.firstStroke[3], free + 1);
        EXPECT_EQ(s.e->doc.strokeCount[3], 2);
        EXPECT_EQ(s.e->doc.tailFeature, 3);
        EXPECT_EQ(s.e->doc.strokesOf(2), (std::vector<Stroke>{{-1, 0, 1, 0}}));
        EXPECT_EQ(s.e->doc.strokesOf(3), (std::vector<Stroke>{{-0.5, -0.5, 0.5, -0.5}, {0.5, -0.5, 0.5, 0.5}}));
        for (int i = 0; i < 2; ++i) EXPECT_EQ(s.e->doc.strokesOf(i), before.strokesOf(i)) << i;
        EXPECT_TRUE(s.e->doc.consistent());
        // The table, the canvas and the selection stay; the change is pending.
        EXPECT_EQ(s.e->FeatureList->currentIndex(), 0);
        EXPECT_TRUE(s.e->tableChanged);
        // Only the block files of this read are gone.
        ASSERT_FALSE(s.files.empty());
        for (const std::string& f : s.files) EXPECT_FALSE(fs::exists(f)) << f;
        EXPECT_TRUE(fs::exists(stranger));
        fs::remove(stranger);
        // Saved and read back, the new symbols are whole.
        ASSERT_TRUE(s.e->MNU_File_Save_Click());
        EditorDocument back;
        parseSymbolFile(kvr::test::readBytes(s.file), back);
        ASSERT_EQ(back.entryCount(), 4);
        EXPECT_EQ(back.names[3], "A_B");
        EXPECT_EQ(back.strokesOf(3), s.e->doc.strokesOf(3));
    }
}

TEST(SymbolEditorDxfImport, CancelledDialogsAndDrawingsWithoutBlocks) {
    struct Case {
        const char* what;
        bool chooserOk;
        std::string file;  // "" cancels the file dialog
        bool changed;      // tableChanged afterwards
        bool message;      // "No blocks were found ..."
    };
    for (const Case& c : std::vector<Case>{
             {"file dialog cancelled", true, "", false, false},
             {"block dialog cancelled", false, blocksFile(), true, false},
             {"not a drawing", true, kvr::test::fixture("dxf/not_a_drawing.dxf").string(), true, true},
             {"a drawing without blocks", true, kvr::test::fixture("dxf/lines.dxf").string(), true, true},
         }) {
        SCOPED_TRACE(c.what);
        Importing s(c.chooserOk);
        const EditorDocument before = s.e->doc;
        const size_t messages = ui().shown().size();
        s.import(c.file);
        EXPECT_EQ(s.e->doc.names, before.names);
        EXPECT_EQ(s.e->doc.strokesOf(0), before.strokesOf(0));
        EXPECT_EQ(s.e->FeatureList->count(), 2);
        EXPECT_EQ(s.e->tableChanged, c.changed);
        EXPECT_EQ(ui().shown().size() > messages, c.message);
        for (const std::string& f : s.files) EXPECT_FALSE(fs::exists(f)) << f;
    }
}
