#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "FileExistsDialog.h"
#include "ModalDriver.h"
#include "QtFileOpenDialog.h"
#include "TestSupport.h"

namespace {

// A file dialog that always chooses one name.
class ChoosingDialog : public kvr::FileOpenDialog {
public:
    explicit ChoosingDialog(std::string name) : name_(std::move(name)) {}
    void setSet_Mode_As_Save_File(bool) override {}
    bool Set_Mode_As_Save_File() const override { return true; }
    void setFileTypes(const std::string&) override {}
    void setFileName(const std::string&) override {}
    std::string FileName() const override { return name_; }
    void setFilePath(const std::string&) override {}
    std::string filePath() const override { return {}; }
    void setCaption(const std::string&) override {}
    std::string Caption() const override { return {}; }
    void setBackgroundCheckVisible(bool) override {}
    void setTxtFileName(const std::string&) override {}
    void showModal() override {}
    bool OK_Pressed() const override { return true; }

private:
    std::string name_;
};

TEST(FileExistsDialog, OkWithoutAChangeAsksForANewName) {
    FileExistsDialog dialog;
    dialog.setFileName("/jobs/out.txt");
    dialog.setOptionVisible(0, false);
    QTimer::singleShot(0, &dialog, [&] { dialog.OKButton->click(); });
    dialog.showModal();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(dialog.selectedOption(), 2);
    EXPECT_FALSE(dialog.Overwrite());
    EXPECT_FALSE(dialog.Append());
    EXPECT_TRUE(dialog.Opt[0]->isHidden());
    EXPECT_EQ(dialog.fileName->text(), "/jobs/out.txt");
    EXPECT_EQ(dialog.windowTitle(), "File Exists");
}

TEST(FileExistsDialog, EscapeCancelsAndTheAnswerIsNeitherAppendNorOverwrite) {
    FileExistsDialog dialog;
    dialog.Opt[1]->setChecked(true);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.showModal();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_FALSE(dialog.Overwrite());
    dialog.Opt[1]->setChecked(true);
    QTimer::singleShot(0, &dialog, [&] { dialog.OKButton->click(); });
    dialog.showModal();
    EXPECT_TRUE(dialog.Overwrite());
}

TEST(FileExistsDialog, CancellingItInASaveKeepsNoSaveName) {
    kvr::test::TempDir dir;
    const std::string existing = (dir / "out.txt").string();
    kvr::test::writeBytes(existing, "old");
    kvr::setFileOpenDialogMaker([&] { return std::make_unique<ChoosingDialog>(existing); });
    kvr::setFileExistsQuestionMaker([] { return std::make_unique<FileExistsDialog>(); });
    const struct {
        const char* how;
        std::function<void(FileExistsDialog*)> answer;
        std::string result;
    } rows[] = {
        {"Cancel", [](FileExistsDialog* d) { d->CancelButton->click(); }, ""},
        {"Escape", [](FileExistsDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, ""},
        {"Overwrite",
         [](FileExistsDialog* d) {
             d->Opt[1]->setChecked(true);
             d->OKButton->click();
         },
         existing},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        kvr::SaveAsFileName = "earlier.txt";
        kvr::test::onModal<FileExistsDialog>(r.answer);
        int16_t choice = 0;
        EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", false, choice, 0, "", ""), r.result);
        EXPECT_EQ(kvr::SaveAsFileName, r.result);
    }
}

TEST(QtFileDialogFilter, DescriptionsKeepTheirPatterns) {
    EXPECT_EQ(kvr::qtFilterList("All GPF files (*.gpf)|*.gpf|All Files (*.*)|*.*"),
              "All GPF files (*.gpf);;All Files (*)");
    EXPECT_EQ(kvr::qtFilterList("All Files|*.*"), "All Files (*)");
    EXPECT_EQ(kvr::qtFilterList("Pictures|*.bmp;*.jpg"), "Pictures (*.bmp *.jpg)");
}

}  // namespace
