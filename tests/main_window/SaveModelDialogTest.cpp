// The main window's save dialog for models, answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ModalDriver.h"
#include "FileFilter.h"
#include "SaveModelDialog.h"
#include "TestSupport.h"

using kvr::test::onModal;

TEST(SaveModelDialog, FiltersMatchEitherLetterCase) {
    EXPECT_EQ(kvr::ui::qtFileFilter("GPF(*.gpf)|*.GPF"), "GPF(*.gpf) (*.gpf *.GPF)");
    EXPECT_EQ(kvr::ui::qtFileFilter("A|*.a;*.b|All Files|*.*"), "A (*.a *.A *.b *.B);;All Files (*.*)");
}

TEST(SaveModelDialog, ProposesTheModelsNameAndAnswersTheTypedOne) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "ground.gpf", "x");
    onModal<QFileDialog>([&](QFileDialog* d) {
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "ground.gpf");
        EXPECT_EQ(d->directory().absolutePath().toStdString(), dir.str());
        // The user types a new name and presses Return. Typing into the box
        // drops the proposed file's selection in the file list only while the
        // box has the keyboard focus, which a window on a shared test display
        // cannot count on; so the selection is dropped here as typing would.
        for (auto* view : d->findChildren<QAbstractItemView*>()) view->clearSelection();
        name->setText("survey");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen = SaveModelDialog::ask(nullptr, (dir / "ground.gpf").string(), "GPF(*.gpf)|*.GPF");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (dir / "survey").string());

    onModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(SaveModelDialog::ask(nullptr, (dir / "ground.gpf").string(), "GPF(*.gpf)|*.GPF"));
}
