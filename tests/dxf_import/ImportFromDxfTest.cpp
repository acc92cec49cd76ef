// Import from DXF: the blocks offered, the chooser's answers, name clashes,
// a drawing without blocks, and the block files of the read deleted after;
// the chooser dialog itself offscreen with its preview.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "DxfTestFiles.h"
#include "Lib_AutocadImportDXF.h"
#include "ModalDriver.h"
#include "PictureBox.h"
#include "ShowBlocksChooser.h"
#include "TestSupport.h"
#include "frmShowDXFBlocks.h"

using namespace kvr::test;
namespace fs = std::filesystem;

namespace {

// Builds a closed LWPOLYLINE (flag 70 = 1) with four vertices at (0,0), (size,0), (size,size) and
// (0,size). Each imported block therefore has 4 points, which the featCount checks expect.
DxfPairs square(double size) {
    DxfPairs d{{0, "LWPOLYLINE"}, {90, "4"}, {70, "1"}};
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {size, 0}, {size, size}, {0, size}}) {
        d.push_back({10, kvr::rt::CStr(x)});
        d.push_back({20, kvr::rt::CStr(y)});
    }
    return d;
}

// Writes a drawing with only a BLOCKS section and no ENTITIES. Each name becomes a BLOCK on layer
// 0 with base point 0,0 holding a 2 by 2 square. The result is text with the default CRLF line
// ends.
std::string drawingOf(const std::vector<std::string>& names) {
    DxfPairs d{{0, "SECTION"}, {2, "BLOCKS"}};
    for (const std::string& n : names) {
        for (const DxfPair& p : DxfPairs{{0, "BLOCK"}, {8, "0"}, {2, n}, {70, "0"}, {10, "0"}, {20, "0"}}) d.push_back(p);
        for (const DxfPair& p : square(2)) d.push_back(p);
        d.push_back({0, "ENDBLK"});
    }
    d.push_back({0, "ENDSEC"});
    d.push_back({0, "EOF"});
    return textDxf(d);
}

// A chooser that answers as scripted and notes what it was shown.
class ScriptedChooser : public Lib_Autocad::BlockChooser {
public:
    // The scripted reply to choose. shown and files record what the chooser was given, so the test
    // can check them after the import returns.
    std::function<bool(DXF_Blocks&, const std::vector<std::string>&, std::vector<bool>&)> answer;
    std::vector<std::string> shown, files;
    // Captures the reader's written block files while the read is still open. The test can then
    // check that every one of them is gone once the import is over.
    bool choose(DXF_Blocks& reader, const std::string&, const std::vector<std::string>& names,
                std::vector<bool>& ticked) override {
        shown = names;
        files = reader.BlockFiles().written();
        return answer(reader, names, ticked);
    }
};

// The data folder with a block file of someone else in it.
struct DataFolder {
    TempDir dir;
    std::string stranger;
    // Puts a minimal "0 EOF" block file of its own into the program's data folder. The tests can
    // then check that the import deletes only the files its own read wrote. The destructor removes
    // it.
    DataFolder() {
        stranger = Lib_Autocad::GetDataFolder() + "other.KLB";
        writeBytes(stranger, "0\r\nEOF\r\n");
    }
    ~DataFolder() { fs::remove(stranger); }
    std::string drawing(const std::vector<std::string>& names) {
        const std::string file = (dir / "drawing.dxf").string();
        writeBytes(file, drawingOf(names));
        return file;
    }
};

// Returns an answer that overwrites the ticks with which and returns ok. Passing ok false plays a
// cancelled chooser.
std::function<bool(DXF_Blocks&, const std::vector<std::string>&, std::vector<bool>&)> tick(std::vector<bool> which,
                                                                                            bool ok = true) {
    return [which, ok](DXF_Blocks&, const std::vector<std::string>&, std::vector<bool>& t) {
        t = which;
        return ok;
    };
}

}  // namespace

// Of the seven blocks, only POINTS, TREE and DOOR are offered. The names starting with * and the
// blocks named point and Circle are left out.
TEST(ImportFromDxf, OfferedBlocksAnswersAndTheFilesOfTheRead) {
    DataFolder data;
    const std::string file = data.drawing({"*Model_Space", "*paper_space", "point", "Circle", "POINTS", "TREE", "DOOR"});
    struct Case {
        bool ok;
        std::vector<bool> ticked;
        std::vector<std::string> listed;
    };
    // The cases are a cancel with everything ticked, an OK with nothing ticked, and an OK with
    // TREE and DOOR ticked. Only the last one adds features and sets changed.
    for (const Case& c : std::vector<Case>{{false, {true, true, true}, {"OLD"}},
                                           {true, {false, false, false}, {"OLD"}},
                                           {true, {false, true, true}, {"OLD", "TREE", "DOOR"}}}) {
        kvr::dxf::SymbolTables t;
        t.FeatureList = {"OLD"};
        t.lastfeat = 1;
        t.FeatStart = {0, 0};
        t.featCount = {0, 0};
        ScriptedChooser chooser;
        chooser.answer = tick(c.ticked, c.ok);
        Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, chooser);
        EXPECT_EQ(chooser.shown, (std::vector<std::string>{"POINTS", "TREE", "DOOR"}));
        EXPECT_EQ(t.FeatureList, c.listed);
        EXPECT_EQ(t.changed, c.listed.size() > 1);
        ASSERT_FALSE(chooser.files.empty());
        for (const std::string& f : chooser.files) EXPECT_FALSE(fs::exists(f)) << f;
        EXPECT_TRUE(fs::exists(data.stranger)) << "files of no read of this import stay";
        if (c.listed.size() > 1) {
            EXPECT_EQ(t.featCount[2], 4);
            // The square spans 0..2 in the drawing. A first x of -1 shows it was shifted to lie
            // around the origin.
            EXPECT_NEAR(t.Xstart[0], -1, 1e-9) << "centred";
        }
    }
    EXPECT_TRUE(ui().shown().empty());
}

// TREE is imported without a question, because TREE2 is only a partial match. DOOR clashes with
// door regardless of case. LAMP is first renamed to a name that clashes with the newly imported
// TREE. That makes three prompts, and two blocks are imported.
TEST(ImportFromDxf, NameClashesAreWholeNamesAndTheNewNameIsCheckedAgain) {
    DataFolder data;
    const std::string file = data.drawing({"TREE", "DOOR", "LAMP"});
    kvr::dxf::SymbolTables t;
    t.FeatureList = {"TREE2", "door", "LAMP"};
    t.lastfeat = 3;
    t.FeatStart = {0, 0, 0, 0};
    t.featCount = {0, 0, 0, 0};
    ui().queueInput("Door");           // DOOR: the taken name again skips it
    ui().queueInput("tree");           // LAMP: taken by the TREE just imported...
    ui().queueInput("LAMP_DXF");       // ...so asked again
    ScriptedChooser chooser;
    chooser.answer = tick({true, true, true});
    // The return value counts the blocks actually imported: TREE and LAMP_DXF, not the skipped
    // DOOR.
    EXPECT_EQ(Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, chooser), 2);
    EXPECT_EQ(t.FeatureList, (std::vector<std::string>{"TREE2", "door", "LAMP", "TREE", "LAMP_DXF"}));
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[0].title, "Enter New Name for Feature");
    EXPECT_EQ(ui().shown()[0].text, "Feature, DOOR already exists");
    EXPECT_EQ(ui().shown()[0].defaultText, "DOOR");
    // The repeated question quotes the name that was typed (tree), not the block's own name.
    EXPECT_EQ(ui().shown()[2].text, "Feature, tree already exists");
}

TEST(ImportFromDxf, ADrawingWithoutBlocksSaysSoAndChangesNothing) {
    DataFolder data;
    // Both an empty BLOCKS section and a file that does not exist lead to the same single "No
    // blocks" message. The queued vbOK answers that message.
    for (const std::string& file : {data.drawing({}), (data.dir / "missing.dxf").string()}) {
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);
        kvr::dxf::SymbolTables t;
        t.FeatureList = {"OLD"};
        ScriptedChooser chooser;
        chooser.answer = tick({});
        // Nothing is offered, so the import returns 0 and the chooser is never called.
        EXPECT_EQ(Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, chooser), 0);
        EXPECT_TRUE(chooser.shown.empty()) << "no chooser";
        EXPECT_EQ(t.FeatureList, (std::vector<std::string>{"OLD"}));
        EXPECT_FALSE(t.changed);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].text.find("No blocks"), std::string::npos);
    }
}

TEST(ImportFromDxf, TheChooserDialogListsPreviewsAndReturnsTheTicks) {
    DataFolder data;
    const std::string file = data.drawing({"*Model_Space", "TREE", "DOOR"});
    kvr::dxf::SymbolTables t;
    int redPixels = -1, clearedRed = -1;
    // onModal drives the real dialog when the import opens it. Everything asserted inside runs
    // before btnOK closes it.
    onModal<frmShowDXFBlocks>([&](frmShowDXFBlocks* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Show Blocks in DXF File");
        // *Model_Space is not listed, so the list holds TREE and DOOR only.
        ASSERT_EQ(d->List1->count(), 2);
        EXPECT_EQ(d->List1->item(0)->text().toStdString(), "TREE");
        auto countRed = [d] {
            QImage img = const_cast<kvr::plan::PictureBox&>(d->previewPicture()).image();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == QColor(255, 0, 0)) ++n;
            return n;
        };
        // The preview is counted before any row is selected and again after row 1. This separates
        // an empty preview from a drawn one.
        clearedRed = countRed();
        d->List1->setCurrentRow(1);
        redPixels = countRed();
        // Ticking DOOR and pressing OK imports it alone. Its 4 square vertices show up in
        // featCount.
        d->List1->item(1)->setCheckState(Qt::Checked);
        d->btnOK->click();
    });
    ShowBlocksChooser chooser;
    Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, chooser);
    EXPECT_EQ(clearedRed, 0) << "nothing previewed before a click";
    EXPECT_GT(redPixels, 100) << "the square drawn in red";
    EXPECT_EQ(t.FeatureList, (std::vector<std::string>{"DOOR"}));
    EXPECT_EQ(t.featCount[1], 4);
}

// A dialog built directly inside the scripted answer, where clicks are sent through List1_Click
// before and after show().
TEST(ImportFromDxf, TheChooserPreviewsOnlyOnceItHasBeenActivated) {
    DataFolder data;
    const std::string file = data.drawing({"TREE", "DOOR"});
    kvr::dxf::SymbolTables t;
    ScriptedChooser chooser;
    std::vector<int> red;  // red pixels of the preview after each click
    chooser.answer = [&](DXF_Blocks& reader, const std::vector<std::string>& names, std::vector<bool>& ticked) {
        // This dialog shares the import's reader, so it can preview the blocks that reader wrote.
        frmShowDXFBlocks d(reader);
        for (const std::string& n : names) d.List1->addItem(QString::fromStdString(n));
        auto click = [&](int row) {
            d.List1->setCurrentRow(row);
            d.List1_Click();
            QImage img = const_cast<kvr::plan::PictureBox&>(d.previewPicture()).image();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(255, 0, 0);
            red.push_back(n);
        };
        click(1);
        EXPECT_FALSE(d.activated());
        d.show();
        EXPECT_TRUE(d.activated());
        click(0);
        click(1);
        d.hide();
        // Returning false with nothing ticked cancels the import. Only the preview counts are
        // tested here.
        ticked.assign(names.size(), false);
        return false;
    };
    Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, chooser);
    ASSERT_EQ(red.size(), 3u);
    // The second and third clicks come after show() and both draw red. This shows that showing the
    // dialog is what turns the preview on.
    EXPECT_EQ(red[0], 0) << "a click before the dialog is activated only clears";
    EXPECT_GT(red[1], 100);
    EXPECT_GT(red[2], 100);
}
