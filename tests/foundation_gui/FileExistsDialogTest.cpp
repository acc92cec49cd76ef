#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "DialogState.h"
#include "FileExistsDialog.h"
#include "QtFileOpenDialog.h"

namespace {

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

TEST(QtFileDialogFilter, DescriptionsKeepTheirPatterns) {
    EXPECT_EQ(kvr::qtFilterList("All GPF files (*.gpf)|*.gpf|All Files (*.*)|*.*"),
              "All GPF files (*.gpf);;All Files (*)");
    EXPECT_EQ(kvr::qtFilterList("All Files|*.*"), "All Files (*)");
    EXPECT_EQ(kvr::qtFilterList("Pictures|*.bmp;*.jpg"), "Pictures (*.bmp *.jpg)");
}

}  // namespace
