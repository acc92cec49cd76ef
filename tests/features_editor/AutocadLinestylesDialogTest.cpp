// The linetype import dialog offscreen with scripted answers: linetypes of
// .lin files and drawings listed and sorted, Add with its two clash
// questions, renaming, deleting and the save question on closing.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "FileOpenDialog.h"
#include "Interaction.h"
#include "LineCadFiles.h"
#include "Lib_BrowseChoosers.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"
#include "frmAutocad_Linestyles.h"

using namespace kvr::test;
using namespace kvr::ui;

namespace {

// Three linetypes, with PLAIN having no description after its name.
const std::string Lin = ";; linetypes\n*DASHED,Dashed line\nA,.5,-.25\n*CENTER,Center line\nA,1.25,-.25,.25,-.25\n*PLAIN\nA\n";

// A DXF tables section whose LTYPE table holds HIDDEN and BORDER, each with a description and dash
// lengths.
const std::string Dxf =
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n2\n"
    "0\nLTYPE\n2\nHIDDEN\n70\n0\n3\nHidden __ __\n72\n65\n73\n2\n40\n0.375\n49\n0.25\n49\n-0.125\n"
    "0\nLTYPE\n2\nBORDER\n70\n0\n3\nBorder\n72\n65\n73\n1\n40\n0.5\n49\n0.5\n"
    "0\nENDTAB\n0\nENDSEC\n0\nEOF\n";

// Turns LF into CRLF, so each source is checked under both line endings.
std::string withCrLf(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class LinestylesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        kvr::setFileOpenDialogMaker([] { return std::make_unique<ScriptedFileDialog>(); });
        ScriptedFileDialog::reset();
        // The symbol file holds -dashed, so the DASHED linetype clashes with it when added.
        writeBytes(dir / "FEATDATA.DAT", "\"-dashed\"\r\n1\r\n0,0,1,0\r\n");
        lin = (dir / "types.lin").string();
        writeBytes(lin, Lin);
        cad = (dir / "kvrline.dat").string();
        // ZED is written before ALPHA so that the sorted listing can be told apart from file
        // order.
        writeBytes(cad, "\"-ZED,last\"\r\n1\r\n0,0,1,0\r\n\"-ALPHA,first\"\r\n1\r\n0,0,2,0\r\n");
        d = std::make_unique<frmAutocad_Linestyles>();
        d->setFeat_DataFile((dir / "FEATDATA.DAT").string());
    }
    // Each row is shown as "name|description".
    std::vector<std::string> rows(QTreeWidget* list) const {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(0).toStdString() + "|" + list->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    // Ticks every row with that name in the import list.
    void tick(const std::string& name) {
        for (int i = 0; i < d->Lines_ListView->topLevelItemCount(); ++i)
            if (d->Lines_ListView->topLevelItem(i)->text(0).toStdString() == name)
                d->Lines_ListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    TempDir dir;
    std::string lin, cad;
    std::unique_ptr<frmAutocad_Linestyles> d;
};

}  // namespace

TEST_F(LinestylesDialog, ListsLinetypesOfLinFilesAndDrawingsSorted) {
    struct Case {
        std::string file, bytes;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"a.lin", Lin, {"CENTER|Center line", "DASHED|Dashed line", "PLAIN|"}},
        {"b.LIN", withCrLf(Lin), {"CENTER|Center line", "DASHED|Dashed line", "PLAIN|"}},
        {"c.dxf", Dxf, {"BORDER|Border", "HIDDEN|Hidden __ __"}},
        {"d.dxf", withCrLf(Dxf), {"BORDER|Border", "HIDDEN|Hidden __ __"}},
        {"e.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", {}},
    };
    std::string chosen, title;
    // The chooser records the title it was asked with and returns the path set for the current
    // case.
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest& r) {
        title = r.title;
        return chosen;
    });
    for (const Case& c : cases) {
        writeBytes(dir / c.file, c.bytes);
        chosen = (dir / c.file).string();
        d->openFile();
        EXPECT_EQ(rows(d->Lines_ListView), c.rows) << c.file;
        // Listing new rows leaves nothing ticked, so Add stays disabled.
        EXPECT_FALSE(d->Add_LineStyles->isEnabled());
    }
    EXPECT_EQ(title, "import autocad linestyles");
    // Another kind of file leaves the rows; Add then adds nothing for them.
    d->FillList(lin);
    d->FillList((dir / "x.txt").string());
    EXPECT_EQ(rows(d->Lines_ListView).size(), 3u);
    tick("CENTER");
    d->Add_LineStyles_Click();
    EXPECT_TRUE(rows(d->Existing_List).empty());

    // A header click sorts by description, again flips the order.
    d->FillList(lin);
    // The first click on the description column sorts ascending, putting PLAIN's empty description
    // first. The second click sorts descending, putting Dashed line before Center line.
    d->Lines_ListView->header()->sectionClicked(1);
    EXPECT_EQ(rows(d->Lines_ListView).front(), "PLAIN|");
    d->Lines_ListView->header()->sectionClicked(1);
    EXPECT_EQ(rows(d->Lines_ListView).front(), "DASHED|Dashed line");
}

TEST_F(LinestylesDialog, AddAsksAboutDefinitionsAndRegisteredNames) {
    // Loading the CAD file lists its styles sorted by name, not in file order.
    d->setFile_Name(cad);
    EXPECT_EQ(rows(d->Existing_List), (std::vector<std::string>{"ALPHA|first", "ZED|last"}));
    d->FillList(lin);
    tick("DASHED");
    tick("CENTER");
    EXPECT_TRUE(d->Add_LineStyles->isEnabled());
    ui().queueAnswer(vbNo);  // DASHED clashes with -dashed of the symbol file
    d->Add_LineStyles_Click();
    const auto& asked = ui().shown().at(0);
    EXPECT_EQ(asked.text, "DASHED alredy exists in Features Definintion file\r\nRename CAD Linetype ?");
    EXPECT_EQ(asked.title, "Rename CAD Linetype");
    EXPECT_EQ(asked.style, vbYesNo + vbExclamation);
    EXPECT_EQ(rows(d->Existing_List), (std::vector<std::string>{"ALPHA|first", "ZED|last", "CENTER|Center line"}));
    // After an Add the ticks are cleared, so the button is disabled again.
    EXPECT_FALSE(d->Add_LineStyles->isEnabled());

    // Yes and a new name; then the same name again meets the registered one.
    ui().queueAnswer(vbYes);
    ui().queueInput(std::string("DASHED2"));
    tick("DASHED");
    d->Add_LineStyles_Click();
    EXPECT_EQ(rows(d->Existing_List).back(), "DASHED2|Dashed line");
    // For a clash with the registered CENTER: Cancel adds nothing. No asks for a new name and adds
    // CENTER3. Yes deletes the existing CENTER and appends the new one.
    struct Case {
        int answer;
        std::optional<std::string> rename;
        std::vector<std::string> tail;
    };
    const std::vector<Case> cases{
        {vbCancel, std::nullopt, {"CENTER|Center line", "DASHED2|Dashed line"}},
        {vbNo, std::string("CENTER3"), {"DASHED2|Dashed line", "CENTER3|Center line"}},
        {vbYes, std::nullopt, {"CENTER3|Center line", "CENTER|Center line"}},
    };
    for (const Case& c : cases) {
        ui().queueAnswer(c.answer);
        if (c.rename) ui().queueInput(c.rename);
        tick("CENTER");
        d->Add_LineStyles_Click();
        // When a rename prompt follows, the clash question is the box before the last one.
        EXPECT_EQ(ui().shown().back().title == "Rename Linetype" ? ui().shown().end()[-2].text : ui().shown().back().text,
                  "CENTER exists in Existing Linetypes\r\nDelete Existing Linetype ?");
        const auto r = rows(d->Existing_List);
        EXPECT_EQ(std::vector<std::string>(r.end() - 2, r.end()), c.tail) << c.answer;
    }
    // The registered styles are saved with their strokes.
    ui().queueAnswer(vbYes);
    // Yes to the save question on closing writes the registered styles, and OK_Pressed reports it.
    d->CancelButton_Click();
    EXPECT_TRUE(d->OK_Pressed());
    Lib_Autocad::CadStyleTable saved;
    ASSERT_TRUE(Lib_Autocad::ReadLineCadFile(cad, saved));
    const int k = saved.entryOf("CENTER");
    ASSERT_GE(k, 0);
    EXPECT_EQ(saved.StyleStrokeCount[size_t(k)], 3);
    // The previous file is kept as a .bak copy, which still begins with the ZED entry.
    EXPECT_EQ(readBytes(dir / "kvrline.dat.bak").substr(0, 6), "\"-ZED,");
}

TEST_F(LinestylesDialog, RenameRefusesTakenNamesAndDeleteWorksBothWays) {
    d->setFile_Name(cad);
    ui().queueInput(std::string("ZED"));
    ui().queueAnswer(vbOK);
    // Command 1 renames row 0. ZED is already taken, so it is refused and nothing counts as
    // changed.
    d->existingListCommand(0, 1);
    EXPECT_EQ(ui().shown().back().text, "ZED is already a registered CAD Linestyle");
    EXPECT_FALSE(d->doc.stylesChanged());
    ui().queueInput(std::string("ALPHA2"));
    d->existingListCommand(0, 1);
    ui().queueInput(std::string("new words"));
    // Command 2 changes the description of row 0.
    d->existingListCommand(0, 2);
    EXPECT_EQ(rows(d->Existing_List), (std::vector<std::string>{"ALPHA2|new words", "ZED|last"}));

    d->Existing_List->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(d->DeleteExitingLine->isEnabled());
    ui().queueAnswer(vbNo);
    d->DeleteExitingLine_Click();
    EXPECT_EQ(ui().shown().back().text, "Delete ZED");
    // The delete question defaults to No.
    EXPECT_EQ(ui().shown().back().style, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(rows(d->Existing_List).size(), 2u);
    d->Existing_List->topLevelItem(1)->setSelected(true);
    ui().queueAnswer(vbYes);
    d->DeleteExitingLine_Click();
    EXPECT_EQ(rows(d->Existing_List), (std::vector<std::string>{"ALPHA2|new words"}));
    const size_t boxes = ui().shown().size();
    // Command 3 empties the list without asking.
    d->existingListCommand(0, 3);
    EXPECT_EQ(ui().shown().size(), boxes);
    EXPECT_TRUE(rows(d->Existing_List).empty());
}

TEST_F(LinestylesDialog, ClosingAsksAndNeverCallsAFailedSaveSaved) {
    // Clearing the current CAD file name means a save has no file yet and must ask for one.
    PRESENT::CadLineFile.clear();
    d->FillList(lin);
    tick("PLAIN");
    d->Add_LineStyles_Click();
    d->show();
    // File > Close asks like the Close button; Cancel keeps the dialog open.
    ui().queueAnswer(vbCancel);
    // The last File menu action behaves like the Close button.
    d->MNU_FILE_TOP->actions().back()->trigger();
    EXPECT_EQ(ui().shown().back().text, "Imported Linetypes have not been saved\r\nSave the File ?");
    EXPECT_EQ(ui().shown().back().title, "Save KVR Cad Linestyles");
    EXPECT_TRUE(d->isVisible());
    // Yes without a file: the save dialog; cancelled, nothing is saved and the dialog stays.
    ui().queueAnswer(vbYes);
    d->CancelButton_Click();
    // The cancelled save dialog leaves the styles unsaved, so the dialog stays open.
    EXPECT_EQ(ScriptedFileDialog::shown, 1);
    EXPECT_TRUE(d->isVisible());
    // A file that cannot be written: reported, and still not saved.
    ui().queueAnswer(vbYes);
    ui().queueAnswer(vbAbort);
    // The folder does not exist, so writing fails; the second scripted answer closes the error
    // box.
    ScriptedFileDialog::answers = {(dir / "missing" / "kvrline.dat").string()};
    d->CancelButton_Click();
    EXPECT_TRUE(d->isVisible());
    // No: closes with OK_Pressed false, file untouched.
    ui().queueAnswer(vbNo);
    d->CancelButton_Click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->OK_Pressed());
    // Since no save succeeded, the CAD file still begins with its original ZED entry.
    EXPECT_EQ(readBytes(cad).substr(0, 6), "\"-ZED,");
}
