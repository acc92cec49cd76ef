/*
 * Exercises SpreadGrid through its public calls: 1-based cell addressing with row 0 as the header
 * and -1 as every row, per-column cell types, stable multi-column sorting, column search flags,
 * user-only signals, picture drawing, size units and deferred redraw. GridFixture::fill sizes the
 * grid and sets the column types before writing any text. Column 3 holds each row's original
 * number, so after a sort it records where every row came from. column() reads a column back for
 * whole-vector comparisons. The last test builds two grids side by side and compares their
 * screenshots.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "SpreadGrid.h"

#include <tuple>

using kvr::ui::SpreadGrid;
using CellType = SpreadGrid::CellType;
using SortOrder = SpreadGrid::SortOrder;

namespace {

// A grid of three columns: names, pictures of one colour each, numbers.
struct GridFixture : ::testing::Test {
    SpreadGrid grid;
    // Writes row r's name in column 1 and r itself in column 3. Column 2 is typed as pictures for
    // every row through -1 before any rows are filled.
    void fill(const std::vector<QString>& names) {
        grid.setMaxCols(3);
        grid.setMaxRows(static_cast<int>(names.size()));
        grid.setCellType(2, -1, CellType::Picture);
        for (int r = 1; r <= grid.MaxRows(); ++r) {
            grid.setText(1, r, names[static_cast<size_t>(r - 1)]);
            grid.setText(3, r, QString::number(r));
        }
    }
    std::vector<QString> column(int col) {
        std::vector<QString> out;
        for (int r = 1; r <= grid.MaxRows(); ++r) out.push_back(grid.Text(col, r));
        return out;
    }
};

// Builds a single-colour RGB32 image, so a row's picture can be identified later by one pixel.
QImage solid(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

}  // namespace

TEST_F(GridFixture, CellsAreAddressedFromOneWithRowZeroTheHeaderAndMinusOneEveryRow) {
    fill({"b", "a", "c"});
    grid.setText(1, 0, "Ref");
    EXPECT_EQ(grid.Text(1, 0), "Ref");
    // Row 0 is the header: the text lands in horizontalHeaderItem(0). Qt's item(0,0) is grid cell
    // (1,1), holding "b".
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Ref");
    EXPECT_EQ(grid.item(0, 0)->text(), "b");
    grid.setText(3, -1, "7");
    EXPECT_EQ(column(3), (std::vector<QString>{"7", "7", "7"}));
    EXPECT_EQ(grid.Value(3, 2), 7.0);
    // A non-numeric text such as "a" gives a Value of 0.
    EXPECT_EQ(grid.Value(1, 2), 0.0);
    // Out of range reads give nothing and writes do nothing.
    EXPECT_EQ(grid.Text(4, 1), "");
    EXPECT_EQ(grid.Text(1, 4), "");
    // Writing to row 9 of a 3-row grid neither stores the text nor adds rows.
    grid.setText(1, 9, "x");
    EXPECT_EQ(grid.MaxRows(), 3);
}

TEST_F(GridFixture, CellTypesDecideEditingAndPicturesHaveNoText) {
    fill({"a", "b"});
    grid.setCellType(1, -1, CellType::StaticText);
    EXPECT_EQ(grid.cellType(1, 1), CellType::StaticText);
    // Qt's item(0,0) is the static cell (1,1) and is not editable. item(0,2), in column 3, keeps
    // its editable flag.
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.item(0, 2)->flags() & Qt::ItemIsEditable);
    // A row added after setCellType(1, -1, ...) inherits column 1's StaticText type.
    grid.setMaxRows(3);  // a row added later takes its column's type
    grid.setText(1, 3, "c");
    EXPECT_EQ(grid.cellType(1, 3), CellType::StaticText);
    grid.setPicture(2, 1, solid(4, 4, Qt::red));
    EXPECT_EQ(grid.cellType(2, 1), CellType::Picture);
    EXPECT_EQ(grid.Picture(2, 1).size(), QSize(4, 4));
    // Picture cells carry no text, and retyping the cell as Text drops its picture.
    EXPECT_EQ(grid.Text(2, 1), "");
    grid.setCellType(2, 1, CellType::Text);
    EXPECT_TRUE(grid.Picture(2, 1).isNull());
}

TEST_F(GridFixture, SortingMovesWholeRowsStablyAndRemembersTheKey) {
    fill({"-dash", ".Circle", "-DASH", "10", "9", ".arrow"});
    // Each picture's red component is its original row number, so pixel (0,0) tells which row
    // ended up where.
    for (int r = 1; r <= 6; ++r) grid.setPicture(2, r, solid(2, 2, QColor(r, 0, 0)));
    grid.setRowHiddenAt(2, true);
    EXPECT_EQ(grid.SortKeyOrder(), SortOrder::None);
    grid.sortAllRows(1, SortOrder::Ascending);
    // Numbers first and as numbers, texts without regard to case, equal keys
    // in their old order.
    EXPECT_EQ(column(1), (std::vector<QString>{"9", "10", "-dash", "-DASH", ".arrow", ".Circle"}));
    EXPECT_EQ(column(3), (std::vector<QString>{"5", "4", "1", "3", "6", "2"}));
    // Original row 2 (".Circle", red 2) moved to row 6, taking its picture and its hidden flag
    // along, while the new row 2 is visible.
    EXPECT_EQ(grid.Picture(2, 6).pixelColor(0, 0), QColor(2, 0, 0));
    EXPECT_TRUE(grid.RowHiddenAt(6));
    EXPECT_FALSE(grid.RowHiddenAt(2));
    EXPECT_EQ(grid.SortKey(), 1);
    EXPECT_EQ(grid.SortKeyOrder(), SortOrder::Ascending);
    grid.sortAllRows(3, SortOrder::Descending);
    // Column 3 holds numbers, so sorting it in descending order gives 6 down to 1.
    EXPECT_EQ(column(3), (std::vector<QString>{"6", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(grid.SortKeyOrder(), SortOrder::Descending);
}

TEST_F(GridFixture, TheSelectionAndActiveCellFollowTheirRowWhenSorted) {
    fill({"c", "a", "b"});
    grid.setActiveCell(1, 1);
    grid.selectWholeRow(1);
    grid.sortAllRows(1, SortOrder::Ascending);
    // "c" was row 1 and sorts last, so the active cell and the whole-row selection both end on row
    // 3.
    EXPECT_EQ(grid.ActiveRow(), 3);
    EXPECT_EQ(grid.selectedRowNumbers(), std::vector<int>{3});
}

TEST_F(GridFixture, ColumnSearchHonoursItsFlags) {
    fill({"-DASH", "-dash", ".dot", "12", "12.0"});
    struct Case {
        QString text;
        int flags, first, last, row;
    } cases[] = {
        {"-d", 2, -1, -1, 1},     // prefix, case ignored
        {"-D", 2, 2, -1, 2},      // from a later first row
        {".DO", 2, -1, -1, 3},
        {"-dash", 8, -1, -1, 2},  // exact, case counting
        {"-Dash", 8, -1, -1, -1},
        {"-dash", 0, -1, -1, 1},  // whole text, case ignored
        {"12.00", 4, -1, -1, 4},  // equal as numbers
        {"12.0", 8, -1, -1, 5},
        {"x", 2, -1, -1, -1},
        {"-d", 2, 3, 5, -1},      // bounded range
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.SearchCol(1, c.first, c.last, c.text, c.flags), c.row) << c.text.toStdString() << " " << c.flags;
    EXPECT_EQ(grid.SearchCol(3, -1, -1, "3", 4), 3);
}

TEST_F(GridFixture, UserMovesRaiseLeaveCellWhichMayCancelThemButCodeMovesDoNot) {
    fill({"a", "b", "c"});
    grid.show();
    std::vector<std::array<int, 4>> leaves;
    bool refuse = false;
    // The handler gets the old and new column and row plus a cancel flag by reference. Setting the
    // flag is how a user move is refused.
    QObject::connect(&grid, &SpreadGrid::LeaveCell, [&](int c, int r, int nc, int nr, bool& cancel) {
        leaves.push_back({c, r, nc, nr});
        cancel = refuse;
    });
    grid.setActiveCell(1, 1);
    grid.selectWholeRow(2);
    grid.sortAllRows(1, SortOrder::Descending);
    // setActiveCell, selectWholeRow and sortAllRows all move the current cell from code, and none
    // of them raised LeaveCell.
    EXPECT_TRUE(leaves.empty());
    grid.setActiveCell(1, 1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0], (std::array<int, 4>{1, 1, 1, 2}));
    EXPECT_EQ(grid.ActiveRow(), 2);
    refuse = true;
    QTest::keyClick(&grid, Qt::Key_Down);
    // A refused Down still raises LeaveCell but leaves the active row at 2. currentRow is Qt's
    // 0-based row, so 1 is that same row 2.
    EXPECT_EQ(leaves.size(), 2u);
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(grid.currentRow(), 1);
}

// A cell the user edits raises EditMode as its editor closes, whether the
// text changed or not; texts set by code raise nothing.
TEST_F(GridFixture, UserEditsRaiseEditModeAndCodeSetsDoNot) {
    fill({"a", "b"});
    grid.show();
    QApplication::processEvents();
    std::vector<std::tuple<int, int, int, bool>> edits;
    QObject::connect(&grid, &SpreadGrid::EditMode,
                     [&](int c, int r, int mode, bool changed) { edits.emplace_back(c, r, mode, changed); });
    grid.setText(3, 1, "5");
    // Qt's item(1,2) is grid cell (3,2), and writing through it directly raises no EditMode
    // either.
    grid.item(1, 2)->setText("6");
    EXPECT_TRUE(edits.empty());
    for (const char* typed : {"42", ""}) {
        SCOPED_TRACE(typed);
        // Qt's index(0,2) is grid cell (3,1). The first pass replaces its "5" with "42", and the
        // second presses Return without typing.
        const QModelIndex cell = grid.model()->index(0, 2);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;  // not the last edit's editor, closed but not yet gone
        ASSERT_NE(editor, nullptr);
        if (*typed) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The second edit left the text as it was.
    EXPECT_EQ(edits, (std::vector<std::tuple<int, int, int, bool>>{{3, 1, 0, true}, {3, 1, 0, false}}));
    EXPECT_EQ(grid.Text(3, 1), "42");
}

TEST_F(GridFixture, KeysGoToKeyDownThenKeyPressAndHandlersMayTakeThemAway) {
    fill({"a", "b", "c"});
    grid.setCellType(1, -1, CellType::StaticText);
    grid.setCellType(3, -1, CellType::StaticText);
    grid.show();
    grid.setActiveCell(1, 1);
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
    QObject::connect(&grid, &SpreadGrid::KeyDown, [&](int& code, int shift) {
        downs.push_back({code, shift});
        // Setting the code to 0 consumes the key, so the active row stays at 1.
        if (code == 40) code = 0;  // take Down away
    });
    QObject::connect(&grid, &SpreadGrid::KeyPress, [&](int& ascii) { presses.push_back(ascii); });
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.ActiveRow(), 1);
    QTest::keyClick(&grid, 'D');
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Three clicks give four KeyDown reports, because the Ctrl+End click first reports the Control
    // key with shift state 2. Only 'D' also reaches KeyPress, and Ctrl+End still moves to the last
    // row.
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{40, 0}, {68, 0}, {17, 2}, {35, 2}}));
    EXPECT_EQ(presses, std::vector<int>{'D'});
    EXPECT_EQ(grid.ActiveRow(), 3);
    // Typing does not move the active row by itself.
    QTest::keyClicks(&grid, "a");
    EXPECT_EQ(grid.ActiveRow(), 3);
}

TEST_F(GridFixture, ClicksOnCellsAndHeadersAreReportedWithoutSelectingAColumn) {
    fill({"a", "b"});
    grid.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> clicks, doubles;
    QObject::connect(&grid, &SpreadGrid::Click, [&](int c, int r) { clicks.push_back({c, r}); });
    QObject::connect(&grid, &SpreadGrid::DblClick, [&](int c, int r) { doubles.push_back({c, r}); });
    auto* header = grid.horizontalHeader();
    // Qt's header section 1 is grid column 2, and the click on it is reported as Click(2, 0) with
    // no rows selected.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_TRUE(grid.selectedRowNumbers().empty());
    const QRect cell = grid.visualItemRect(grid.item(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // At least two clicks are required rather than exactly two, since the double click's own press
    // and release may also report Click. The first two entries are the header click and the single
    // cell click.
    ASSERT_GE(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], (std::pair<int, int>{2, 0}));
    EXPECT_EQ(clicks[1], (std::pair<int, int>{1, 2}));
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(GridFixture, PicturesAreDrawnCentredAtTheirOwnSize) {
    fill({"a"});
    grid.setRowHeadersShown(false);
    grid.setColHidden(1, true);
    grid.setColHidden(3, true);
    grid.setColWidth(2, 10);
    grid.setRowHeight(1, 30);
    grid.setPicture(2, 1, solid(10, 6, Qt::blue));
    grid.resize(300, 200);
    grid.show();
    QApplication::processEvents();
    const QRect cell = grid.visualItemRect(grid.item(0, 1));
    const QImage shot = grid.viewport()->grab().toImage();
    const QPoint c = cell.center();
    EXPECT_EQ(shot.pixelColor(c), QColor(Qt::blue));
    // The 10x6 picture is drawn at its own size around the cell centre: 4 pixels left is inside, 8
    // left is past its 5 pixel half-width, and 5 up is past its 3 pixel half-height.
    EXPECT_EQ(shot.pixelColor(c.x() - 4, c.y()), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(c.x() - 8, c.y()), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(c.x(), c.y() - 5), QColor(Qt::blue));
}

TEST_F(GridFixture, SizesConvertBetweenGridUnitsAndTwips) {
    fill({"a", "b"});
    grid.setColWidth(1, 7);
    EXPECT_NEAR(grid.ColWidth(1), 7, 0.2);
    EXPECT_NEAR(grid.ColWidthToTwips(grid.TwipsToColWidth(2500)), 2500, 1e-6);
    // Row heights are in points, with -1 setting every row, including rows added later as row 3
    // shows, and 0 setting the header. At 96 dpi, 25 points is 25 × 96/72 = 33.3, stored as 33
    // pixels, so reads are checked to within one pixel's worth of points.
    grid.setRowHeight(-1, 25);
    grid.setRowHeight(0, 12);
    const double pointPixels = grid.logicalDpiY() / 72.0;
    EXPECT_EQ(grid.rowHeight(1), std::lround(25 * pointPixels));
    EXPECT_NEAR(grid.RowHeight(2), 25, 1 / pointPixels);
    EXPECT_NEAR(grid.RowHeight(0), 12, 1 / pointPixels);
    grid.setMaxRows(3);
    EXPECT_NEAR(grid.RowHeight(3), 25, 1 / pointPixels);
    grid.setReDraw(false);
    // setReDraw(false) turns off viewport updates.
    EXPECT_FALSE(grid.viewport()->updatesEnabled());
    grid.setReDraw(true);
    EXPECT_TRUE(grid.ReDraw());
}

// A shown grid filled while it does not redraw: meanwhile the view hears
// nothing cell by cell; once redrawing it shows every cell as a grid filled
// while redrawing does, and later changes reach the view one by one again.
TEST(GridRedraw, AGridFilledWithoutRedrawShowsEveryCellOnceSwitchedOn) {
    // Builds and shows a three-column grid. With quietFill, redraw is switched off after showing
    // and before any rows or cells are written.
    const auto build = [](SpreadGrid& g, bool quietFill) {
        g.setMaxCols(3);
        g.setCellType(2, -1, CellType::Picture);
        g.resize(320, 240);
        g.show();
        QApplication::processEvents();
        if (quietFill) g.setReDraw(false);
        g.setMaxRows(6);
        for (int r = 1; r <= 6; ++r) {
            g.setText(1, r, QStringLiteral("name %1").arg(r));
            g.setPicture(2, r, solid(12, 8, QColor::fromHsv(r * 50, 255, 255)));
            g.setText(3, r, QString::number(r * 7));
        }
    };
    SpreadGrid reference;
    build(reference, false);
    SpreadGrid grid;
    // The spy is attached before building, so it also covers the quiet fill, during which no
    // dataChanged may arrive.
    QSignalSpy news(grid.model(), &QAbstractItemModel::dataChanged);
    build(grid, true);
    EXPECT_EQ(news.count(), 0);
    EXPECT_EQ(grid.Text(1, 4), QStringLiteral("name 4"));
    // Row 5's picture was made with hue 5 × 50 = 250, so the data was stored even though the view
    // heard nothing.
    EXPECT_EQ(grid.Picture(2, 5).pixel(0, 0), QColor::fromHsv(250, 255, 255).rgb());
    grid.setReDraw(true);
    QApplication::processEvents();
    reference.setReDraw(true);
    QApplication::processEvents();
    EXPECT_EQ(grid.viewport()->grab().toImage(), reference.viewport()->grab().toImage());
    grid.setText(1, 2, QStringLiteral("renamed"));
    // Once redrawing is back on, a single setText yields exactly one dataChanged, and the later
    // screenshot differs from the reference.
    EXPECT_EQ(news.count(), 1);
    QApplication::processEvents();
    EXPECT_NE(grid.viewport()->grab().toImage(), reference.viewport()->grab().toImage());
}
