#include <gtest/gtest.h>

#include <QLineEdit>

#include "FeatureDefs.h"
#include "Lib_Select_By_Picture.h"
#include "PictureBox.h"
#include "RtError.h"
#include "SpreadGrid.h"

namespace lsp = Lib_Select_By_Picture;
using FeatFile::SymbolStroke;
using kvr::plan::PictureBox;
using kvr::ui::SpreadGrid;

namespace {

// A symbol table built definition by definition.
struct Table {
    FeatFile::FeatureSymbolTables t;
    Table() {
        t.FeatureDefNames.assign(1, "");
        t.LinesPerFeatureDef.assign(1, 0);
        t.FeatureDefLines.assign(1, SymbolStroke{});
    }
    Table& add(const std::string& name, std::vector<SymbolStroke> strokes) {
        t.FeatureDefNames.push_back(name);
        t.LinesPerFeatureDef.push_back(static_cast<int16_t>(strokes.size()));
        t.FeatureDefLines.insert(t.FeatureDefLines.end(), strokes.begin(), strokes.end());
        ++t.lastfeat;
        return *this;
    }
};

const std::vector<SymbolStroke> solid{{0, 0, 1, 0}};
const std::vector<SymbolStroke> dash{{0, 0, 0.125f, 0}, {0.375f, 0, 0.625f, 0}, {0.875f, 0, 1, 0}};
const std::vector<SymbolStroke> box{{0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 0, 0}};

bool inked(const QImage& image, int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); }

int inkCount(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += inked(image, x, y);
    return n;
}

// The inked runs along one pixel row.
int runsAlong(const QImage& image, int y) {
    int runs = 0;
    for (int x = 0; x < image.width(); ++x)
        if (inked(image, x, y) && (x == 0 || !inked(image, x - 1, y))) ++runs;
    return runs;
}

QRect inkBounds(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

TEST(StyleSamples, LineStylesRepeatTheirPatternAcrossThePictureAtMidHeight) {
    Table table;
    table.add("-SOLID", solid).add("-DASH", dash).add("-EMPTY", {});
    const auto& t = table.t;
    // The manager's sample picture: 5475 by 375 twips.
    PictureBox picture(365, 25, 15);
    lsp::drawLineStyleSample(picture, 1, t.FeatureDefLines, t.LinesPerFeatureDef, 0xFF0000, 0.6f);
    const QImage solidImage = picture.image();
    const int mid = inkBounds(solidImage).center().y();
    EXPECT_NEAR(mid, 12, 1);
    EXPECT_EQ(runsAlong(solidImage, mid), 1);
    EXPECT_TRUE(inked(solidImage, 0, mid) && inked(solidImage, 364, mid));
    EXPECT_EQ(solidImage.pixelColor(180, mid), QColor(0, 0, 255));  // 0xFF0000 is blue
    // A dash pattern shows about thirteen and a half copies: two dashes each
    // (the end dashes of neighbouring copies join).
    lsp::drawLineStyleSample(picture, 2, t.FeatureDefLines, t.LinesPerFeatureDef, 0, 0.6f);
    const int runs = runsAlong(picture.image(), mid);
    EXPECT_GE(runs, 26);
    EXPECT_LE(runs, 29);
    // The same count on a picture of another size: the pattern follows the width.
    PictureBox wide(730, 25, 15);
    lsp::drawLineStyleSample(wide, 2, t.FeatureDefLines, t.LinesPerFeatureDef, 0, 0.6f);
    EXPECT_NEAR(runsAlong(wide.image(), inkBounds(wide.image()).center().y()), runs, 1);
    // A definition without strokes leaves the picture cleared and empty.
    lsp::drawLineStyleSample(picture, 3, t.FeatureDefLines, t.LinesPerFeatureDef, 0, 0.6f);
    EXPECT_EQ(inkCount(picture.image()), 0);
    // A definition past the count table is the caller's error.
    try {
        lsp::drawLineStyleSample(picture, 4, t.FeatureDefLines, t.LinesPerFeatureDef, 0, 0.6f);
        ADD_FAILURE() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::SubscriptOutOfRange);
    }
}

TEST(StyleSamples, SymbolsAreCentredAtEightTenthsOfTheHeight) {
    Table table;
    table.add("-SOLID", solid).add(".BOX", box).add(".FLAT", {{0, 0, 2, 0}, {0.5f, 0, 1.5f, 0}});
    const auto& t = table.t;
    PictureBox picture(60, 60, 15);
    lsp::drawSymbolSample(picture, 2, t.FeatureDefLines, t.LinesPerFeatureDef, t.lastfeat, 0x0000FF);
    const QRect ink = inkBounds(picture.image());
    // Height 0.8 of the picture; width half of it (the box is twice as tall as wide).
    EXPECT_NEAR(ink.height(), 48, 2);
    EXPECT_NEAR(ink.width(), 24, 2);
    EXPECT_NEAR(ink.center().x(), 30, 1);
    EXPECT_NEAR(ink.center().y(), 30, 1);
    EXPECT_EQ(picture.image().pixelColor(ink.left(), ink.center().y()), QColor(255, 0, 0));
    // A flat symbol takes its scale from a height of 0.001: a line through
    // the centre past both edges.
    lsp::drawSymbolSample(picture, 3, t.FeatureDefLines, t.LinesPerFeatureDef, t.lastfeat, 0);
    const QRect flat = inkBounds(picture.image());
    EXPECT_EQ(flat.left(), 0);
    EXPECT_EQ(flat.right(), 59);
    EXPECT_LE(flat.height(), 2);
    EXPECT_NEAR(flat.center().y(), 30, 1);
    // Numbers 0 and past the count leave the picture as it was, not even cleared.
    const QImage before = picture.image();
    for (int n : {0, -1, 4}) {
        lsp::drawSymbolSample(picture, n, t.FeatureDefLines, t.LinesPerFeatureDef, t.lastfeat, 0x00FF00);
        EXPECT_EQ(picture.image(), before) << n;
    }
    // A number the caller counts but the count table lacks fails quietly
    // after clearing.
    lsp::drawSymbolSample(picture, 4, t.FeatureDefLines, t.LinesPerFeatureDef, 4, 0);
    EXPECT_EQ(inkCount(picture.image()), 0);
}

TEST(StyleSamples, FittingShowsTheBoxAtEqualUnitsCentred) {
    PictureBox picture(100, 50, 15);
    lsp::fitPictureToBox(picture, 0, 1, 0, 1);
    EXPECT_DOUBLE_EQ(picture.ScaleHeight(), -1);
    EXPECT_DOUBLE_EQ(picture.ScaleWidth(), 2);
    EXPECT_DOUBLE_EQ(picture.ScaleLeft(), -0.5);
    EXPECT_DOUBLE_EQ(picture.ScaleTop(), 1);
    // An empty box leaves the default twips scale.
    lsp::fitPictureToBox(picture, 3, 3, 0, 1);
    EXPECT_DOUBLE_EQ(picture.ScaleWidth(), 1500);
    EXPECT_DOUBLE_EQ(picture.ScaleTop(), 0);
}

namespace {

struct PictureGrid : ::testing::Test {
    Table table;
    PictureBox scratch{53, 53, 15};
    SpreadGrid grid;
    QLineEdit search;
    void prepare(int rows) {
        grid.setMaxCols(3);
        grid.setMaxRows(rows);
    }
    int rowOf(const QString& name) { return grid.SearchCol(1, -1, -1, name, SpreadGrid::SearchTextEqual); }
};

}  // namespace

TEST_F(PictureGrid, FillsOneRowPerDefinitionWithTheExtraCirclesAndSortsByName) {
    table.add("-SOLID", solid).add(".BOX", box).add("-dash", dash).add(".EMPTY", {});
    prepare(table.t.lastfeat + 2);
    FeatFile::LineFeatureDefs.resize(3);
    FeatFile::LineFeatureDefs[1].Code = "FENCE";
    FeatFile::LineFeatureDefCount = 2;
    lsp::fillFeaturePictureGrid(scratch, grid, search, table.t, table.t.lastfeat);
    std::vector<QString> names, numbers;
    for (int r = 1; r <= grid.MaxRows(); ++r) names.push_back(grid.Text(1, r)), numbers.push_back(grid.Text(3, r));
    EXPECT_EQ(names, (std::vector<QString>{"-dash", "-SOLID", ".BOX", ".Circle", ".Ellipse", ".EMPTY"}));
    EXPECT_EQ(numbers, (std::vector<QString>{"3", "1", "2", "5", "6", "4"}));
    EXPECT_EQ(grid.SortKey(), 1);
    EXPECT_EQ(grid.SortKeyOrder(), SpreadGrid::SortOrder::Ascending);
    EXPECT_EQ(search.text(), "FENCE");
    // The sample's centre lies a third of the way across the square picture.
    const QImage boxImage = grid.Picture(2, rowOf(".BOX"));
    ASSERT_EQ(boxImage.size(), QSize(53, 53));
    const QRect boxInk = inkBounds(boxImage);
    EXPECT_NEAR(boxInk.center().x(), 53 / 3.0, 1.5);
    EXPECT_NEAR(boxInk.center().y(), 26, 1);
    EXPECT_NEAR(boxInk.height(), 0.85 / 1.5 * 53, 2);  // the longer side is 0.85
    const QRect lineInk = inkBounds(grid.Picture(2, rowOf("-SOLID")));
    EXPECT_NEAR(lineInk.width(), 0.85 / 1.5 * 53, 2);
    EXPECT_LE(lineInk.height(), 2);
    // The small circle (radius 0.1) and the large one (0.425).
    EXPECT_NEAR(inkBounds(grid.Picture(2, rowOf(".Circle"))).width(), 0.2 / 1.5 * 53, 2);
    EXPECT_NEAR(inkBounds(grid.Picture(2, rowOf(".Ellipse"))).width(), 0.85 / 1.5 * 53, 2);
    EXPECT_EQ(inkCount(grid.Picture(2, rowOf(".EMPTY"))), 0);
    // No line codes: the search box is emptied.
    FeatFile::LineFeatureDefCount = 0;
    prepare(table.t.lastfeat);
    lsp::fillFeaturePictureGrid(scratch, grid, search, table.t, table.t.lastfeat);
    EXPECT_EQ(search.text(), "");
    EXPECT_EQ(rowOf(".Circle"), -1);
}

TEST_F(PictureGrid, NothingHappensWithoutDefinitionsAndCountsPastTheTableKeepTheLastIndex) {
    prepare(2);
    grid.setText(1, 1, "keep");
    search.setText("typed");
    lsp::fillFeaturePictureGrid(scratch, grid, search, table.t, 0);
    EXPECT_EQ(grid.Text(1, 1), "keep");
    EXPECT_EQ(grid.Text(3, 1), "");
    EXPECT_EQ(search.text(), "typed");
    // Counts that add up past the stroke table: the second definition draws
    // from the table's last rows, the same strokes as the first.
    table.add(".A", box).add(".B", {});
    table.t.LinesPerFeatureDef[2] = 4;
    prepare(2);
    lsp::fillFeaturePictureGrid(scratch, grid, search, table.t, 2);
    EXPECT_EQ(grid.Picture(2, rowOf(".A")), grid.Picture(2, rowOf(".B")));
    EXPECT_GT(inkCount(grid.Picture(2, rowOf(".B"))), 0);
}

TEST(TypeAhead, FindsTheNextRowByItsFirstLettersAfterThePrefix) {
    SpreadGrid grid;
    grid.setMaxCols(1);
    const QStringList names{"-dash", ".Dot", "-solid", ".box", "-DASHDOT", ".tree"};
    grid.setMaxRows(names.size());
    for (int r = 1; r <= names.size(); ++r) grid.setText(1, r, names[r - 1]);
    struct Case {
        char character;
        QString prefix;
        int active, start, row;
    } cases[] = {
        {'#', ".", 1, 0, -1},  // only letters and digits
        {' ', "", 1, 0, -1},
        {'d', "-", 1, 0, 5},   // the active row matches: passed over
        {'d', "-", 2, 0, 5},
        {'D', ".", 1, 0, 2},   // case ignored
        {'d', "-", 5, 0, -1},  // a prefix never wraps
        {'s', "-", 4, 0, -1},  // the only match lies above
        {'-', "", 4, 0, -1},
        {'-', "", 1, 0, -1},
        {'t', ".", 6, 0, 6},   // on the last row: from row 1
        {'b', ".", 2, 3, 4},   // a given start row wins over the active row
    };
    for (const auto& c : cases) {
        grid.setActiveCell(1, c.active);
        EXPECT_EQ(lsp::findRowByFirstLetter(c.character, grid, 1, c.prefix, c.start), c.row)
            << c.character << " " << c.prefix.toStdString() << " from " << c.active;
    }
    // With an empty prefix the search wraps to the rows above.
    grid.setText(1, 1, "solid");
    grid.setActiveCell(1, 4);
    EXPECT_EQ(lsp::findRowByFirstLetter('s', grid, 1, "", 0), 1);
    grid.setActiveCell(1, 1);
    EXPECT_EQ(lsp::findRowByFirstLetter('s', grid, 1, "", 0), 1);  // the only match, found again
}
