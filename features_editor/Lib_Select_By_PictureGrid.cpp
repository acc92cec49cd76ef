// The grid half of Lib_Select_By_Picture: the picker's picture grid and
// type-ahead over a grid's names.
#include <QLineEdit>

#include "DrawingSteps.h"
#include "Errors.h"
#include "FeatureDefs.h"
#include "LIB_DRAW.h"
#include "LIB_STRG.h"
#include "Lib_Select_By_Picture.h"
#include "PictureBox.h"
#include "SpreadGrid.h"
#include "Three_D.h"

namespace Lib_Select_By_Picture {

void fillFeaturePictureGrid(kvr::plan::PictureBox& scratch, kvr::ui::SpreadGrid& grid, QLineEdit& searchBox,
                            const FeatFile::FeatureSymbolTables& table, int numberOfDefs) {
    // With no definitions, the grid, the scratch picture and the search box are left untouched.
    if (numberOfDefs == 0) return;
    Errors::StepRunner run("Drawing Features");
    // Each step runs through drawingStep; when a step reports failure the fill stops at once, and
    // the later rows, the sort and the search box are left as they were.
    auto step = [&](auto&& f) { return kvr::plan::drawingStep(run, f); };
    if (!step([&] { scratch.Cls(); })) return;
    scratch.setCurrentX(0);
    scratch.setCurrentY(0);
    // upperStroke is the highest index of the stroke table, which caps the running end row.
    const int64_t upperStroke = static_cast<int64_t>(table.FeatureDefLines.size()) - 1;
    // last is the running end row, so the current definition's strokes are last - count + 1 to
    // last; for example, counts 3 then 2 give rows 1..3 and then 4..5.
    int64_t last = 0;
    // Rows past numberOfDefs + 2 still get their number and a cleared picture, but their text is
    // kept.
    for (int i = 1; i <= grid.MaxRows(); ++i) {
        const bool isDefinition = i <= numberOfDefs;
        int64_t count = 0;
        if (isDefinition) {
            if (!step([&] {
                    if (static_cast<size_t>(i) >= table.LinesPerFeatureDef.size())
                        kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
                    count = table.LinesPerFeatureDef[static_cast<size_t>(i)];
                    // Counts that add up past the stroke table keep the last
                    // index at the table's upper index.
                    last = last + count <= upperStroke ? last + count : upperStroke;
                }))
                return;
        }
        // The number is written before sorting, so column 3 keeps each row's place in the table
        // after the rows move.
        if (!step([&] { grid.setText(3, i, QString::number(i)); })) return;
        if (!step([&] {
                if (isDefinition) {
                    const auto& names = table.FeatureDefNames;
                    const std::string name =
                        static_cast<size_t>(i) < names.size() ? LIB_STRG::cutAtNullAndTrim(names[size_t(i)]) : "";
                    grid.setText(1, i, QString::fromStdString(name));
                } else if (i == numberOfDefs + 1) {
                    grid.setText(1, i, QStringLiteral(".Circle"));
                } else if (i == numberOfDefs + 2) {
                    grid.setText(1, i, QStringLiteral(".Ellipse"));
                }
            }))
            return;
        // The scratch picture is cleared for every row, so each cell shows only its own sample.
        if (!step([&] { scratch.Cls(); })) return;
        // The same box for line styles and symbols: a square picture shows x
        // from -0.5 to 1.0 and y from -0.75 to 0.75.
        if (!step([&] { LIB_DRAW::scaleToFit(scratch, -0.5, 1.0, -0.5, 0.5, 0); })) return;
        scratch.setCurrentX(0);
        scratch.setCurrentY(0);
        if (!step([&] {
                if (isDefinition) {
                    // Fit mode 3: the longer of width and height becomes 0.85.
                    Three_D::drawFeatureShape(&scratch, table.FeatureDefLines, static_cast<int32_t>(last - count + 1),
                                              static_cast<int32_t>(last), 0, 0, -1, -1, 0.85f, 0.85f, 3, 0, 0, 0, 0);
                } else if (i == numberOfDefs + 1) {
                    scratch.Circle(0, 0, 0.1);
                } else if (i == numberOfDefs + 2) {
                    scratch.Circle(0, 0, 0.425);
                }
            }))
            return;
        // Each row stores its own copy, because the scratch picture is redrawn for the next row.
        if (!step([&] { grid.setPicture(2, i, scratch.image().copy()); })) return;
    }
    grid.viewport()->update();
    grid.sortAllRows(1, kvr::ui::SpreadGrid::SortOrder::Ascending);
    std::string firstLineCode;
    // LineFeatureDefs is read from index 1, and only when both the count and the vector show an
    // entry there.
    if (FeatFile::LineFeatureDefCount > 0 && FeatFile::LineFeatureDefs.size() > 1)
        firstLineCode = LIB_STRG::cutAtNullAndTrim(FeatFile::LineFeatureDefs[1].Code.raw());
    searchBox.setText(QString::fromStdString(firstLineCode));
}

int32_t findRowByFirstLetter(int16_t character, const kvr::ui::SpreadGrid& grid, int32_t column,
                             const QString& prefix, int32_t startRow) {
    // Only ASCII digits and letters are searched for; any other key gives -1 at once.
    const bool searched = (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
                          (character >= 'a' && character <= 'z');
    if (!searched) return -1;
    const int32_t rows = grid.MaxRows();
    int32_t start = startRow > 0 ? startRow : grid.ActiveRow();
    // A start at or past the last row wraps to row 1.
    if (start >= rows) start = 1;
    const QString target = (prefix + QChar(character)).toLower();
    const auto n = target.size();
    // Only the first n characters are compared, in lower case; for example, "Wa" plus 'l' matches
    // both "Wall" and "WALK".
    auto matches = [&](int32_t row) { return grid.Text(column, row).left(n).toLower() == target; };
    // Stepping past a start row that already matches lets repeated presses move to the next match.
    if (matches(start)) ++start;
    for (int32_t r = start; r <= rows; ++r)
        if (matches(r)) return r;
    // The wrap also covers the start row, so a single match is found again on every press.
    if (prefix.isEmpty())
        for (int32_t r = 1; r <= start && r <= rows; ++r)
            if (matches(r)) return r;
    return -1;
}

}  // namespace Lib_Select_By_Picture
