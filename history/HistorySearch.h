#pragma once
// The history search worked out without the grid: which rows of the History
// sheet satisfy every ticked criterion (text in a chosen column, notes, a
// date), the dialog's rules (the Search button, the criteria it hands on,
// the dates its pickers open at) and the search settings kept per user.
//
// A partial match finds the search text anywhere in the cell, letter case
// ignored. Dates are written and read with one fixed pattern,
// "dd/mm/yyyy hh:nn:ss", whatever the locale.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lib_History {

// The six criteria, in the order of the dialog's check boxes.
enum SearchCriterion : int {
    SearchEvents = 0,
    SearchEventDetails = 1,
    SearchFilenames = 2,
    SearchUsers = 3,
    SearchNotes = 4,
    SearchDateTime = 5,
};
inline constexpr int SearchCriterionCount = 6;
inline constexpr int SearchTextCount = 5;

enum DateSearchMethod : int { BetweenDates = 0, BeforeDate = 1, AfterDate = 2 };

// Earliest and latest time stamp of the loaded history (1e38 and -1e38 when
// no event is loaded).
extern double HistoryFirstEventDate;
extern double HistoryLastEventDate;
// The time stamps of the loaded events that are not blank records.
void GetHistoryDateRange(double& first, double& last);

// The History sheet's texts as the search reads them: columns 1..7 of rows
// 1..rowCount().
class HistorySearchRows {
public:
    virtual ~HistorySearchRows() = default;
    virtual int rowCount() const = 0;
    virtual std::string_view cell(int col, int row) const = 0;
};

// Rows held as one text vector per column (element 0 is row 1); a column
// without a vector reads as empty.
class HistorySearchTable final : public HistorySearchRows {
public:
    std::array<std::vector<std::string>, 8> columns;  // 1..7 used
    int rows = 0;
    int rowCount() const override { return rows; }
    std::string_view cell(int col, int row) const override;
};

struct SearchRequest {
    std::array<bool, SearchCriterionCount> selected{};
    int method = BetweenDates;
    double date1 = 0, date2 = 0;
    std::array<std::string, SearchTextCount> texts;
};

// The table of candidate rows with a mark per criterion: a row a criterion
// collects is marked at its place, a new row appended.
struct SearchCandidates {
    std::vector<int32_t> rows;
    std::vector<uint8_t> marks;
    std::vector<int32_t> placeOfRow;  // by row, -1 when not a candidate
    void collect(int32_t row, int criterion);
};
// Whether every selected criterion marked the place; `row` is its row.
bool IsSearchMatch(int32_t place, const std::array<bool, SearchCriterionCount>& selected,
                   const SearchCandidates& table, int32_t& row);

// The result rows in increasing row order (the heading row never).
std::vector<int32_t> searchHistoryRows(const HistorySearchRows& rows, const SearchRequest& request);

// The cell partially matches the text (already trimmed and in lower case).
bool partialMatch(std::string_view cell, std::string_view lowerText);
// A row's date and time read from its Date ("dd/mm/yyyy") and Time
// ("hh:nn:ss" or "hhnnss") texts; nothing when they are not a date-time.
std::optional<double> rowDateTime(std::string_view date, std::string_view time);
// Whole minutes since 30 December 1899 of a date value (its seconds dropped);
// nothing outside the valid dates.
std::optional<int64_t> wholeMinute(double date);
// Whether a row's date-time passes the date criterion.
bool dateMatches(double t, int method, double date1, double date2);

// ---- The dialog's rules ----
// Enabled when a ticked text criterion 0..4 has a text, or Date / Time is ticked.
bool searchButtonEnabled(const std::array<bool, SearchCriterionCount>& ticks,
                         const std::array<std::string, SearchTextCount>& texts);
// The criteria handed to the search: Event Details and Date / Time as
// ticked, the others ticked and with a text.
std::array<bool, SearchCriterionCount> selectedCriteria(const std::array<bool, SearchCriterionCount>& ticks,
                                                        const std::array<std::string, SearchTextCount>& texts);
// The date a picker opens at from its stored text: the stored date when it
// lies within first..last, else `fallback` (the first or last event time),
// the current time `now` when no event is loaded.
double pickerDate(const std::string& stored, double first, double last, double fallback, double now);

// ---- Settings kept per user (section "History", profile "kvr") ----
struct SearchSettings {
    std::array<std::string, SearchTextCount> texts;
    int method = BetweenDates;
    std::string date1, date2;  // "Not Found" when not stored
    std::array<bool, SearchCriterionCount> ticks{};
};
// The date text: "dd/mm/yyyy", then " hh:nn:ss" unless it is midnight.
std::string searchDateText(double date);
// Reads a stored date text; nothing when it is none.
std::optional<double> parseSearchDate(std::string_view text);
void storeSearchSettings(const std::array<std::string, SearchTextCount>& texts, int method, double date1,
                         double date2, const std::array<bool, SearchCriterionCount>& ticks);
SearchSettings readSearchSettings();

}  // namespace Lib_History
