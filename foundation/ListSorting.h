#pragma once
// Column-click sorting of list views: the clicked column's header gets the
// "Up" (ascending) or "Down" (descending) icon, every other header loses
// its icon, and the list is sorted by that column. Columns headed
// "Event Timestamp", "Created" or "Modified" (any letter case) sort by the
// date their texts hold; every other column by its text, through the
// list's own sorting. Clicking the sorted column again reverses the order;
// another column starts ascending.
//
// A list view is seen through the small interface below, so the sorting
// runs the same on a window's list and headless in tests; ListViewState
// keeps the header and sort state for lists whose rows live elsewhere.
#include <string>
#include <string_view>
#include <vector>

namespace Lib_Listview {

// The list's sort directions.
inline constexpr int lvwAscending = 0;
inline constexpr int lvwDescending = 1;

// A list view as the sorting drives it: its column headers (numbered from
// 1, as `Index`), its sort switch, sort column (from 0) and direction, and
// its items' texts.
class ListView {
public:
    virtual ~ListView() = default;
    virtual int headerCount() const = 0;
    virtual std::string headerText(int index) const = 0;
    virtual std::string headerIcon(int index) const = 0;
    // "Up", "Down" or "" for none.
    virtual void setHeaderIcon(int index, const std::string& icon) = 0;
    virtual int SortKey() const = 0;
    virtual void setSortKey(int column) = 0;
    virtual int SortOrder() const = 0;
    virtual void setSortOrder(int order) = 0;
    virtual bool Sorted() const = 0;
    // Switched on, the list orders its items by the text of the sort column
    // in the sort direction (and keeps them so until switched off).
    virtual void setSorted(bool on) = 0;
    virtual int itemCount() const = 0;
    // The text of an item (from 0) in a column (from 0; 0 is the item's own text).
    virtual std::string itemText(int item, int column) const = 0;
    // Puts the items in a new order physically: new item i is old item order[i].
    virtual void reorderItems(const std::vector<int>& order) = 0;
};

// The header and sort state of a list; the items are the deriving class's.
// Switching sorting on (or changing the column or direction while on)
// reorders the items by text.
class ListViewState : public ListView {
public:
    explicit ListViewState(std::vector<std::string> headers = {});
    void setHeaders(std::vector<std::string> headers);
    int headerCount() const override { return static_cast<int>(headers_.size()); }
    std::string headerText(int index) const override;
    std::string headerIcon(int index) const override;
    void setHeaderIcon(int index, const std::string& icon) override;
    int SortKey() const override { return sortKey_; }
    void setSortKey(int column) override;
    int SortOrder() const override { return sortOrder_; }
    void setSortOrder(int order) override;
    bool Sorted() const override { return sorted_; }
    void setSorted(bool on) override;

private:
    void sortByText();
    std::vector<std::string> headers_, icons_;
    int sortKey_ = 0;
    int sortOrder_ = lvwAscending;
    bool sorted_ = false;
};

// State shared by the date sort and its comparison: the column (from 0)
// whose texts are compared and the direction. Reset for tests.
extern int DateSortColumn;
extern bool DateSortAscending;

// The column-click handler: `clicked` is the clicked header's Index (from 1).
void sortListViewColumn(ListView& list, int clicked);
// Sorts by column n (from 1) as dates: the same column again reverses the
// direction, another starts ascending. The list's own sorting is switched
// off and the items are put in order physically; items of equal dates keep
// their order.
void sortListViewByDate(ListView& list, int n);
// The comparison of two items by their dates in column DateSortColumn:
// negative when the first sorts first in the current direction, 0 when the
// dates are equal, positive otherwise.
int compareListViewDates(const ListView& list, int item1, int item2);
// The same on two date values.
int compareDates(double d1, double d2);
// The date of an item's text in column DateSortColumn (listDateValue).
double getListItemDate(const ListView& list, int item);
// The date a list cell holds, read from its first 31 characters: 0 (before
// every date) for an empty text, the date for a text that is a date in the
// user's locale (QLocale's default: its day, month and year order, month
// names and a time of day after the date), and 1 January 4501 (after every
// date) for any other text.
double listDateValue(std::string_view text);
// The day number of 1 January 4501.
double notADate();

// The order the list's own text sort gives column `column` (from 0):
// letter case ignored, the exact text breaking ties, equal texts keeping
// their order; reversed order when descending.
std::vector<int> textSortOrder(const ListView& list, int column, bool ascending);

}  // namespace Lib_Listview
