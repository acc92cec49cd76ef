// The grid model's cell styles and row sort against brute-force answers:
// cells that look alike share one style, and a change to some cells never
// reaches the others; a sort gives std::stable_sort's order of the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "SpreadModel.h"

using kvr::grid::CellType;
using kvr::grid::HAlign;
using kvr::grid::SortOrder;
using kvr::grid::SpreadModel;

namespace {

struct Look {
    QColor back;
    bool locked = false;
    HAlign align = HAlign::Default;
    bool font = false;
    bool operator==(const Look&) const = default;
};

Look lookOf(const SpreadModel& m, int c, int r) {
    return {m.BackColor(c, r), m.Lock(c, r), m.align(c, r), m.cellFont(c, r).has_value()};
}

}  // namespace

TEST(SpreadModel, BlockSettingsReachTheirCellsOnlyWhateverTheCellsShare) {
    constexpr int Cols = 4, Rows = 30;
    SpreadModel m;
    m.setMaxCols(Cols);
    m.setMaxRows(Rows);
    std::map<std::pair<int, int>, Look> want;
    const QColor colours[] = {QColor(), QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    const HAlign aligns[] = {HAlign::Default, HAlign::Left, HAlign::Right, HAlign::Centre};
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 600; ++step) {
        int c1 = 1 + pick(Cols), c2 = 1 + pick(Cols), r1 = 1 + pick(Rows), r2 = 1 + pick(Rows);
        if (c1 > c2) std::swap(c1, c2);
        if (r1 > r2) std::swap(r1, r2);
        // Mostly single cells, as a fill colours row by row.
        if (pick(2) == 0) c2 = c1, r2 = r1;
        auto each = [&](auto f) {
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) f(want[{c, r}]);
        };
        switch (pick(5)) {
        case 0: {
            const QColor colour = colours[pick(4)];
            m.setBackColorRange(c1, r1, c2, r2, colour);
            each([&](Look& l) { l.back = colour; });
            break;
        }
        case 1: {
            const bool locked = pick(2) == 0;
            m.setLockRange(c1, r1, c2, r2, locked);
            each([&](Look& l) { l.locked = locked; });
            break;
        }
        case 2: {
            const HAlign align = aligns[pick(4)];
            m.setAlignRange(c1, r1, c2, r2, align);
            each([&](Look& l) { l.align = align; });
            break;
        }
        case 3: {
            // A block short of the whole sheet (the whole sheet sets the sheet's font).
            QFont f;
            f.setBold(true);
            m.setFontRange(c1, r1, c1, r1, f);
            want[{c1, r1}].font = true;
            break;
        }
        case 4: {
            const bool formatting = pick(3) == 0;
            m.clearRange(c1, r1, c2, r2, formatting);
            if (formatting) each([&](Look& l) { l = Look{}; });
            break;
        }
        }
        for (int r = 1; r <= Rows; ++r)
            for (int c = 1; c <= Cols; ++c) {
                const Look expected = want[{c, r}];
                ASSERT_EQ(lookOf(m, c, r), expected) << "step " << step << " " << c << "," << r;
            }
    }
}

TEST(SpreadModel, EveryHeaderRowHoldsItsOwnCells) {
    // Three header rows over two data rows: each header row keeps its texts
    // and settings, row 0 names the last one, and no header call reaches the
    // data rows.
    SpreadModel m;
    m.setMaxCols(2);
    m.setMaxRows(2);
    m.setHeaderRows(3);
    for (int k = 0; k < 3; ++k)
        for (int c = 1; c <= 2; ++c) m.setText(c, kvr::grid::headerRow(k), QString("h%1%2").arg(k).arg(c));
    m.setAlignRange(1, kvr::grid::headerRow(1), 2, kvr::grid::headerRow(1), HAlign::Centre);
    m.setBackColorRange(2, kvr::grid::headerRow(2), 2, kvr::grid::headerRow(2), QColor(192, 192, 192));
    for (int k = 0; k < 3; ++k)
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(m.Text(c, kvr::grid::headerRow(k)), QString("h%1%2").arg(k).arg(c)) << k << " " << c;
            EXPECT_EQ(m.align(c, kvr::grid::headerRow(k)), k == 1 ? HAlign::Centre : HAlign::Default) << k;
            EXPECT_EQ(m.BackColor(c, kvr::grid::headerRow(k)).isValid(), k == 2 && c == 2) << k << " " << c;
        }
    EXPECT_EQ(m.Text(1, 0), "h21");
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(lookOf(m, c, r), Look{}) << c << " " << r;
    EXPECT_TRUE(m.Text(1, 1).isEmpty());
}

TEST(SpreadModel, AColumnColouredRowByRowAndLockedKeepsAStylePerLook) {
    SpreadModel m;
    m.setMaxCols(7);
    m.setMaxRows(3000);
    const QColor colours[] = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    for (int r = 1; r <= 3000; ++r) m.setBackColorRange(5, r, 5, r, colours[r % 3]);
    m.setLockRange(1, 1, -1, -1, true);
    // A second fill colours over the locked cells.
    for (int r = 1; r <= 3000; ++r) m.setBackColorRange(5, r, 5, r, colours[(r + 1) % 3]);
    std::set<const kvr::grid::CellStyle*> styles;
    for (int r = 1; r <= 3000; ++r)
        for (int c = 1; c <= 7; ++c) styles.insert(m.cellAt(c, r)->style.constData());
    EXPECT_LE(styles.size(), 4u);
    for (int r = 1; r <= 3000; r += 997) {
        EXPECT_EQ(m.BackColor(5, r), colours[(r + 1) % 3]) << r;
        EXPECT_TRUE(m.Lock(5, r) && m.Lock(1, r)) << r;
        EXPECT_FALSE(m.BackColor(4, r).isValid()) << r;
    }
}

// Texts shared between cells, texts equal but for letter case, numbers and
// empty cells, sorted by one and by two keys both ways: the rows come out in
// std::stable_sort's order under the grid's comparison.
TEST(SpreadModel, SortingGivesTheStableOrderOfTheKeys) {
    const QString shared[] = {QStringLiteral("ann"), QStringLiteral("Bob"), QStringLiteral("bob"), QString()};
    std::mt19937 random(11);
    constexpr int Rows = 400;
    SpreadModel m;
    m.setMaxCols(3);
    m.setMaxRows(Rows);
    std::vector<std::array<QString, 3>> rows(Rows);
    for (int r = 0; r < Rows; ++r) {
        const unsigned k = random() % 7;
        rows[size_t(r)][0] = k < 4 ? shared[k] : k == 4 ? QString::number(random() % 20) : QStringLiteral("Ann");
        rows[size_t(r)][1] = QString::number(r % 5 == 0 ? -1.5 : double(random() % 3));
        rows[size_t(r)][2] = QString::number(r);  // where the row came from
        for (int c = 0; c < 3; ++c) m.setText(c + 1, r + 1, rows[size_t(r)][size_t(c)]);
    }
    // The grid's comparison: numbers before texts, numbers by value, texts
    // without regard to letter case.
    auto compare = [](const QString& a, const QString& b) {
        double x = 0, y = 0;
        const bool na = kvr::grid::cellNumber(a, x), nb = kvr::grid::cellNumber(b, y);
        if (na != nb) return na ? -1 : 1;
        if (na) return x < y ? -1 : (y < x ? 1 : 0);
        return QString::compare(a, b, Qt::CaseInsensitive);
    };
    struct Case {
        int key1;
        SortOrder order1;
        int key2;
        SortOrder order2;
    } cases[] = {{1, SortOrder::Ascending, 0, SortOrder::None},
                 {1, SortOrder::Descending, 0, SortOrder::None},
                 {1, SortOrder::Ascending, 2, SortOrder::Descending},
                 {2, SortOrder::Descending, 1, SortOrder::Ascending}};
    for (const Case& k : cases) {
        // The model's rows as they stand, sorted the brute-force way.
        std::vector<std::array<QString, 3>> now(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 3; ++c) now[size_t(r)][size_t(c)] = m.Text(c + 1, r + 1);
        std::vector<std::array<QString, 3>> expected = now;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            int c = compare(a[size_t(k.key1 - 1)], b[size_t(k.key1 - 1)]);
            if (k.order1 == SortOrder::Descending) c = -c;
            if (c != 0) return c < 0;
            if (k.key2 == 0) return false;
            c = compare(a[size_t(k.key2 - 1)], b[size_t(k.key2 - 1)]);
            if (k.order2 == SortOrder::Descending) c = -c;
            return c < 0;
        });
        const std::vector<int> order = m.sortRows({k.key1, k.order1, k.key2, k.order2});
        for (int r = 0; r < Rows; ++r) {
            SCOPED_TRACE(testing::Message() << "keys " << k.key1 << "," << k.key2 << " row " << r + 1);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(m.Text(c + 1, r + 1), expected[size_t(r)][size_t(c)]);
            EXPECT_EQ(now[size_t(order[size_t(r)])][2], expected[size_t(r)][2]);
        }
    }
}
