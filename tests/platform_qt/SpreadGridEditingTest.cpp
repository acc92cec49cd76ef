// The grid's in-place editors, scaled pictures, block selection and right click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "SpreadGrid.h"
#include "WindowWaits.h"

using kvr::ui::SpreadGrid;
using CellType = SpreadGrid::CellType;

namespace {

struct EditingGrid : ::testing::Test {
    SpreadGrid grid;
    void SetUp() override {
        grid.setMaxCols(4);
        grid.setMaxRows(5);
        for (int r = 1; r <= 5; ++r) grid.setText(1, r, QString("row %1").arg(r));
        grid.resize(500, 300);
        grid.show();
        grid.activateWindow();
        // In gtest a fatal assertion in SetUp stops the test body from running, so no test here
        // clicks or types into a window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, kvr::test::WindowSafetyNetMs));
    }
    // Maps the grid's 1-based (col, row) onto the model's 0-based (row, column), so (2, 3) becomes
    // index(2, 1), and returns the centre of that cell in viewport coordinates.
    QPoint centre(int col, int row) { return grid.visualRect(grid.model()->index(row - 1, col - 1)).center(); }
    void click(int col, int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(grid.viewport(), b, m, centre(col, row));
    }
    // Clicks the cell to make it current and presses F2 to start editing. It then polls up to 50
    // times, processing events each time, for a visible T under the viewport. It returns null if
    // none appears, which is why callers ASSERT_NE before use. Hidden children are skipped so that
    // a closed editor from an earlier edit is not returned.
    template <class T>
    T* openEditor(int col, int row) {
        click(col, row);
        QTest::keyClick(&grid, Qt::Key_F2);
        for (int i = 0; i < 50; ++i) {
            QApplication::processEvents();
            for (T* w : grid.viewport()->findChildren<T*>())
                if (w->isVisible()) return w;
        }
        return nullptr;
    }
};

TEST_F(EditingGrid, BlocksAreSelectedWithTheMouseAndReportedByTheirCorners) {
    grid.setBlockSelection(true);
    EXPECT_FALSE(grid.IsBlockSelected());
    // With no block selected, the block corners fall back to the active cell.
    EXPECT_EQ(grid.SelBlockRow(), grid.ActiveRow());  // no block: the active cell
    click(2, 2);
    click(2, 4, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(grid.IsBlockSelected());
    EXPECT_EQ(grid.SelectionCount(), 1);
    // Corners come as col, row, col2, row2: a click on (2,2) and a shift-click on (2,4) give
    // 2,2,2,4.
    EXPECT_EQ(std::vector<int>({grid.SelBlockCol(), grid.SelBlockRow(), grid.SelBlockCol2(), grid.SelBlockRow2()}),
              std::vector<int>({2, 2, 2, 4}));
    // A control-click adds a second block rather than replacing the first. GetSelection(1) yields
    // that single cell, and GetSelection(2) is out of range and returns false.
    click(3, 1, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(grid.SelectionCount(), 2);
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    ASSERT_TRUE(grid.GetSelection(1, c1, r1, c2, r2));
    EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({3, 1, 3, 1}));
    EXPECT_FALSE(grid.GetSelection(2, c1, r1, c2, r2));
    // A block over every row is whole columns; blocks from code raise nothing.
    QSignalSpy leave(&grid, &SpreadGrid::LeaveCell);
    // Rows 1 to 5 are every row here, so the block reads as whole columns and both row corners
    // report -1.
    grid.selectBlock(4, 1, 4, 5);
    EXPECT_EQ(grid.SelBlockRow(), -1);
    EXPECT_EQ(grid.SelBlockRow2(), -1);
    grid.selectBlock(1, -1, 2, -1);
    EXPECT_EQ(grid.SelBlockCol2(), 2);
    EXPECT_EQ(leave.count(), 0);
    grid.setSelBackColor(QColor(0, 0, 255));
    EXPECT_EQ(grid.SelBackColor(), QColor(0, 0, 255));
}

TEST_F(EditingGrid, ARightClickIsReportedAndLeavesTheSelection) {
    grid.setBlockSelection(true);
    QSignalSpy right(&grid, &SpreadGrid::RightClick);
    click(2, 2);
    click(2, 4, Qt::LeftButton, Qt::ShiftModifier);
    // The right click's arguments 1 and 2 are its column and row. SelBlockRow2 staying 4 shows the
    // shift-selected block from (2,2) to (2,4) survives the click.
    click(3, 5, Qt::RightButton);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right[0][1].toInt(), 3);
    EXPECT_EQ(right[0][2].toInt(), 5);
    EXPECT_EQ(grid.SelBlockRow2(), 4);
    QHeaderView* h = grid.horizontalHeader();
    const QPoint at(h->sectionViewportPosition(1) + 5, h->height() / 2);
    // The header's context-menu signal is emitted directly at a point in 0-based section 1, which
    // is reported as column 2 and header row 0.
    emit h->customContextMenuRequested(at);
    ASSERT_EQ(right.count(), 2);
    EXPECT_EQ(right[1][1].toInt(), 2);
    EXPECT_EQ(right[1][2].toInt(), 0);
}

TEST_F(EditingGrid, ADropDownCellTakesAPickAndReportsItOnlyThen) {
    grid.setComboColumn(2, {"None", "Break", "Break Left"});
    EXPECT_EQ(grid.comboList(2), (QStringList{"None", "Break", "Break Left"}));
    grid.setText(2, 3, "Break");
    QSignalSpy chosen(&grid, &SpreadGrid::ComboSelChange);
    QComboBox* box = openEditor<QComboBox>(2, 3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Break");
    EXPECT_FALSE(box->isEditable());
    box->hidePopup();
    // setCurrentIndex alone never emits QComboBox::activated, which Qt raises only for user picks,
    // so the pick is simulated by emitting it explicitly.
    box->setCurrentIndex(2);
    emit box->activated(2);
    // The short wait lets the grid commit the pick before the text and the ComboSelChange spy are
    // checked.
    QTest::qWait(20);
    EXPECT_EQ(grid.Text(2, 3), "Break Left");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 2);
    EXPECT_EQ(chosen[0][1].toInt(), 3);
    // An editor left without a pick changes nothing and reports nothing.
    box = openEditor<QComboBox>(2, 4);
    ASSERT_NE(box, nullptr);
    box->hidePopup();
    box->setCurrentIndex(1);
    // Clicking another cell closes the editor with no activated signal. Even though the box's
    // index was moved to 1, the cell stays empty and no second report arrives.
    click(1, 1);
    QTest::qWait(20);
    EXPECT_EQ(grid.Text(2, 4), "");
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(EditingGrid, NumberAndFreeTextCellsReportTypedChanges) {
    grid.setNumberColumn(3);
    grid.setFreeTextColumn(4);
    QSignalSpy changed(&grid, &SpreadGrid::Change);
    QLineEdit* edit = openEditor<QLineEdit>(3, 2);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    // The number column's editor refuses the 'x', so only "12.5" is typed.
    QTest::keyClicks(edit, "1x2.5");  // the letter is refused
    EXPECT_EQ(edit->text(), "12.5");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(grid.Text(3, 2), "12.5");
    edit = openEditor<QLineEdit>(4, 2);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "a, \"b\"");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(grid.Text(4, 2), "a, \"b\"");
    // One Change comes from each committed edit, and the second one's first argument is its
    // column, 4.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toInt(), 4);
    // The same text again is no change.
    edit = openEditor<QLineEdit>(4, 2);
    ASSERT_NE(edit, nullptr);
    // Return with the editor's text untouched commits the same value, so Change stays at two.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(EditingGrid, ScaledPicturesFillTheirCellKeepingTheirProportions) {
    QImage wide(4, 2, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    grid.setCellType(2, -1, CellType::Picture);
    grid.setColWidth(2, 12);
    grid.setRowHeight(1, 30);
    grid.setPicture(2, 1, wide);
    grid.setPictureScaledColumn(2, true);
    QApplication::processEvents();
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    const QImage shot = grid.viewport()->grab().toImage();
    // As large as the cell allows (less a pixel each side) at 2:1, centred.
    const QSize fitted = QSize(4, 2).scaled(cell.size() - QSize(2, 2), Qt::KeepAspectRatio);
    // Requiring more than 20 pixels proves the picture was enlarged well beyond its own 4 pixel
    // width. Otherwise the corner checks below could pass for an unscaled picture.
    ASSERT_GT(fitted.width(), 20);
    // The fitted rectangle is centred with integer halving, matching how the cell is expected to
    // place it.
    const QRect target(cell.x() + (cell.width() - fitted.width()) / 2, cell.y() + (cell.height() - fitted.height()) / 2,
                       fitted.width(), fitted.height());
    for (const QPoint& p : {target.topLeft(), target.topRight(), target.bottomLeft(), target.bottomRight()}) {
        // Each sample sits one pixel inside a corner, so edge rounding of the scaled image does
        // not decide the result.
        const QPoint inside = p + QPoint(p.x() == target.left() ? 1 : -1, p.y() == target.top() ? 1 : -1);
        EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::blue)) << inside.x() << "," << inside.y();
    }
    // Two pixels outside left and right are not blue, so the picture keeps 2:1 instead of
    // stretching to the cell's width.
    EXPECT_NE(shot.pixelColor(target.left() - 2, target.center().y()), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(target.right() + 2, target.center().y()), QColor(Qt::blue));
    // Unscaled again: the picture at its own size.
    grid.setPictureScaledColumn(2, false);
    QApplication::processEvents();
    const QImage own = grid.viewport()->grab().toImage();
    // Unscaled, the 4x2 picture sits only at the cell centre, so a point near the fitted
    // rectangle's corner is no longer blue.
    EXPECT_NE(own.pixelColor(target.left() + 1, target.top() + 1), QColor(Qt::blue));
    EXPECT_EQ(own.pixelColor(cell.center()), QColor(Qt::blue));
}

}  // namespace
