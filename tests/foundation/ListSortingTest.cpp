// Column-click sorting of list views: the date order of the date headings
// (empty first, words that are no date last, equal dates equal, the user's
// locale, 31 characters), the text sort's direction and the header icons.
#include <gtest/gtest.h>

#include <QLocale>

#include <string>
#include <vector>

#include "ListSorting.h"
#include "RtDate.h"

using namespace Lib_Listview;

namespace {

// A list of rows of texts, kept in a vector as a list control keeps them.
class TableList final : public ListViewState {
public:
    TableList(std::vector<std::string> headers, std::vector<std::vector<std::string>> rows)
        : ListViewState(std::move(headers)), rows(std::move(rows)) {}
    int itemCount() const override { return int(rows.size()); }
    std::string itemText(int item, int column) const override { return rows[size_t(item)][size_t(column)]; }
    void reorderItems(const std::vector<int>& order) override {
        std::vector<std::vector<std::string>> moved;
        for (int i : order) moved.push_back(rows[size_t(i)]);
        rows = std::move(moved);
    }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r[size_t(c)]);
        return out;
    }
    std::vector<std::string> icons() const {
        std::vector<std::string> out;
        for (int i = 1; i <= headerCount(); ++i) out.push_back(headerIcon(i));
        return out;
    }
    std::vector<std::vector<std::string>> rows;
};

struct LocaleScope {
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

double day(int y, int m, int d) { return kvr::rt::DateSerial(y, m, d); }

}  // namespace

TEST(ListDates, CellTextsReadAsDatesInTheUsersLocale) {
    const LocaleScope gb("en_GB");
    const double never = notADate();
    EXPECT_EQ(never, day(4501, 1, 1));
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"", 0},
        {"05/03/2024", day(2024, 3, 5)},  // day first in en_GB
        {"5-3-2024", day(2024, 3, 5)},
        {"2024-03-05", day(2024, 3, 5)},  // year first whatever the locale
        {"05/03/24", day(2024, 3, 5)},
        {"05/03/99", day(1999, 3, 5)},
        {"5 March 2024", day(2024, 3, 5)},
        {"05/03/2024 14:30", kvr::rt::combineDateTime(day(2024, 3, 5), kvr::rt::TimeSerial(14, 30, 0))},
        {"05/03/2024 2:30:15 PM", kvr::rt::combineDateTime(day(2024, 3, 5), kvr::rt::TimeSerial(14, 30, 15))},
        {"31/02/2024", never},  // no such day
        {"13/13/2024", never},
        {"yesterday", never},
        {"   ", never},
        {"05/03/2024 25:00", never},
        // Only the first 31 characters count: the date, then blanks.
        {"05/03/2024" + std::string(21, ' ') + "tail", day(2024, 3, 5)},
        // Cut inside a word that makes the whole no date.
        {"05/03/2024 and a very long remark", never},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(listDateValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(ListDates, MonthFirstLocalesReadMonthFirst) {
    const LocaleScope us("en_US");
    EXPECT_DOUBLE_EQ(listDateValue("03/05/2024"), day(2024, 3, 5));
    EXPECT_DOUBLE_EQ(listDateValue("3/5/24"), day(2024, 3, 5));
    EXPECT_DOUBLE_EQ(listDateValue("13/05/2024"), notADate());
}

TEST(ListDates, DateHeadingsSortByDateInEitherDirection) {
    const LocaleScope gb("en_GB");
    for (const char* heading : {"Created", "MODIFIED", "Event Timestamp", "event timestamp"}) {
        TableList list({"Name", heading},
                       {{"a", "02/01/2024"},
                        {"b", "not a date"},
                        {"c", ""},
                        {"d", "01/01/2024"},
                        {"e", "02/01/2024"},
                        {"f", "31/12/2023 23:59"}});
        sortListViewColumn(list, 2);
        EXPECT_EQ(list.column(0), (std::vector<std::string>{"c", "f", "d", "a", "e", "b"})) << heading;
        EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Up"}));
        EXPECT_FALSE(list.Sorted());
        EXPECT_EQ(DateSortColumn, 1);
        EXPECT_TRUE(DateSortAscending);
        // Again: descending, equal dates keep their order.
        sortListViewColumn(list, 2);
        EXPECT_EQ(list.column(0), (std::vector<std::string>{"b", "a", "e", "d", "f", "c"})) << heading;
        EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Down"}));
        EXPECT_FALSE(DateSortAscending);
    }
}

TEST(ListDates, TheComparisonFollowsTheDirection) {
    const LocaleScope gb("en_GB");
    TableList list({"Created"}, {{"01/01/2024"}, {"02/01/2024"}, {"01/01/2024"}, {""}});
    DateSortColumn = 0;
    DateSortAscending = true;
    EXPECT_LT(compareListViewDates(list, 0, 1), 0);
    EXPECT_EQ(compareListViewDates(list, 0, 2), 0);
    EXPECT_GT(compareListViewDates(list, 0, 3), 0);
    DateSortAscending = false;
    EXPECT_GT(compareListViewDates(list, 0, 1), 0);
    EXPECT_EQ(compareListViewDates(list, 0, 2), 0);
    EXPECT_LT(compareListViewDates(list, 0, 3), 0);
    EXPECT_DOUBLE_EQ(getListItemDate(list, 3), 0);
}

TEST(ListSorting, TextColumnsFlipOnASecondClickAndTheIconMoves) {
    TableList list({"Linetype", "Description"}, {{"b", "Two"}, {"A", "three"}, {"c", "one"}, {"a", "Four"}});
    // The sort column is 0 to begin with: the first click on it reverses.
    sortListViewColumn(list, 1);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"c", "b", "a", "A"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"Down", ""}));
    sortListViewColumn(list, 1);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"A", "a", "b", "c"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"Up", ""}));
    EXPECT_TRUE(list.Sorted());
    // Another column starts ascending and takes the icon.
    sortListViewColumn(list, 2);
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"Four", "one", "three", "Two"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Up"}));
    EXPECT_EQ(list.SortKey(), 1);
    EXPECT_EQ(list.SortOrder(), lvwAscending);
    sortListViewColumn(list, 2);
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"Two", "three", "one", "Four"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Down"}));
    // A header that is not there changes nothing.
    sortListViewColumn(list, 3);
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Down"}));
}

TEST(ListSorting, ADateColumnAfterATextColumnTakesTheIconAndStartsAscending) {
    const LocaleScope gb("en_GB");
    TableList list({"Name", "Modified"}, {{"x", "03/01/2024"}, {"y", "01/01/2024"}, {"z", "02/01/2024"}});
    sortListViewColumn(list, 1);
    sortListViewColumn(list, 1);
    sortListViewColumn(list, 2);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"", "Up"}));
    // Back to the name: a new column for the text sort, ascending.
    sortListViewColumn(list, 1);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(list.icons(), (std::vector<std::string>{"Up", ""}));
}
