/*
 * Finds which rows of the History sheet pass every ticked criterion, and holds the dialog's rules
 * and its stored settings. searchHistoryRows runs each selected criterion over rows 1..rowCount;
 * SearchCandidates::collect gives a row a place the first time any criterion collects it and sets
 * that criterion's bit. IsSearchMatch then keeps a place only when every selected bit is set.
 * Settings go through Ini2Registry under one section and profile, with "Not Found" standing for a
 * missing key.
 */
#include "HistorySearch.h"

#include <cmath>

#include "GlobalState.h"
#include "HistoryFile.h"
#include "Ini2Registry.h"
#include "RtDate.h"
#include "RtText.h"
#include "Variant.h"

namespace Lib_History {

// Sentinels for no loaded event, above and below any real date; pickerDate tests first == 1e38 to
// tell that no event is loaded.
double HistoryFirstEventDate = 1e38;
double HistoryLastEventDate = -1e38;

namespace {

// Puts both dates back to their sentinels on each state reset; the constant exists only so the
// registration runs during static initialisation.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    HistoryFirstEventDate = 1e38;
    HistoryLastEventDate = -1e38;
});

constexpr std::string_view Section = "History";
constexpr std::string_view Profile = "kvr";
// Passed as the default to every read, so a missing key reads back as this text.
constexpr std::string_view NotFound = "Not Found";

// The History column each text criterion searches.
constexpr int CriterionColumn[SearchTextCount] = {5, 6, 1, 4, 6};

// Keeps only the last two decimal digits: 7 gives "07", 123 gives "23".
std::string twoDigits(int v) {
    std::string s(2, '0');
    s[0] = char('0' + v / 10 % 10);
    s[1] = char('0' + v % 10);
    return s;
}

}  // namespace

// Row r is element r - 1 of its column; a column outside 1..7, a row below 1 or a row past the
// column's end reads as empty. The view points into `columns`.
std::string_view HistorySearchTable::cell(int col, int row) const {
    if (col < 1 || col > 7 || row < 1) return {};
    const auto& v = columns[static_cast<size_t>(col)];
    const auto at = static_cast<size_t>(row - 1);
    return at < v.size() ? std::string_view(v[at]) : std::string_view();
}

// Only the first HistoryEventCount events are scanned, a negative count read as zero and the count
// capped by the vector's size; EventGroup 0 records count as blank.
void GetHistoryDateRange(double& first, double& last) {
    first = 1e38;
    last = -1e38;
    const auto n = static_cast<size_t>(std::max<int32_t>(HistoryEventCount, 0));
    for (size_t i = 0; i < n && i < HistoryEvents.size(); ++i) {
        const HistoryEvent& e = HistoryEvents[i];
        if (e.EventGroup == 0) continue;
        if (e.TimeStamp < first) first = e.TimeStamp;
        if (e.TimeStamp > last) last = e.TimeStamp;
    }
}

// placeOfRow grows with -1 for rows past its end. A row's first collection appends it with an
// empty mark; each call ORs in its criterion's bit, so a repeat changes nothing.
void SearchCandidates::collect(int32_t row, int criterion) {
    if (row >= static_cast<int32_t>(placeOfRow.size())) placeOfRow.resize(static_cast<size_t>(row) + 1, -1);
    int32_t& place = placeOfRow[static_cast<size_t>(row)];
    if (place < 0) {
        place = static_cast<int32_t>(rows.size());
        rows.push_back(row);
        marks.push_back(0);
    }
    marks[static_cast<size_t>(place)] |= static_cast<uint8_t>(1u << criterion);
}

// `row` is set before the marks are checked, but left alone for a place out of range. With no
// criterion selected the result is false. Example: criteria 0 and 5 selected, mark 0b100001
// passes, 0b000001 fails.
bool IsSearchMatch(int32_t place, const std::array<bool, SearchCriterionCount>& selected,
                   const SearchCandidates& table, int32_t& row) {
    if (place < 0 || place >= static_cast<int32_t>(table.rows.size())) return false;
    row = table.rows[static_cast<size_t>(place)];
    bool any = false;
    for (int c = 0; c < SearchCriterionCount; ++c) {
        if (!selected[static_cast<size_t>(c)]) continue;
        any = true;
        if (!(table.marks[static_cast<size_t>(place)] & (1u << c))) return false;
    }
    return any;
}

bool partialMatch(std::string_view cell, std::string_view lowerText) {
    return kvr::rt::findNoCase(cell, lowerText) != std::string_view::npos;
}

// NaN fails both comparisons and gives nothing. Example: 2.5 gives day 2 and 43200 seconds, so
// 2*1440 + 720 = 3600; -1.25 gives day -1 and 21600 seconds, so -1440 + 360 = -1080.
std::optional<int64_t> wholeMinute(double date) {
    if (!(date >= kvr::rt::MinDateValue && date <= kvr::rt::MaxDateValue)) return std::nullopt;
    // The day counts toward zero; the time of day is the fraction's size,
    // rounded to the whole second as the calendar parts are.
    const double day = std::trunc(date);
    auto seconds = static_cast<int64_t>(std::llround(std::fabs(date - day) * 86400.0));
    return static_cast<int64_t>(day) * 1440 + seconds / 60;
}

// A six-digit time such as "093015" becomes "09:30:15"; other time texts pass on trimmed. An empty
// time leaves the date to be read alone.
std::optional<double> rowDateTime(std::string_view date, std::string_view time) {
    std::string t = kvr::rt::Trim(time);
    if (t.size() == 6 && t.find_first_not_of("0123456789") == std::string::npos)
        t = t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
    const std::string d = kvr::rt::Trim(date);
    if (d.empty()) return std::nullopt;
    double value = 0;
    if (!kvr::rt::parseDateText(t.empty() ? d : d + " " + t, value)) return std::nullopt;
    return value;
}

// Between compares raw values inclusively. Before and After compare whole minutes, so 10:30:45
// against 10:30:00 counts as Before and as After. Only Between reads date2; an unknown method
// passes no row.
bool dateMatches(double t, int method, double date1, double date2) {
    switch (method) {
        case BetweenDates:
            return t >= date1 && t <= date2;
        case BeforeDate:
        case AfterDate: {
            const auto mt = wholeMinute(t), m1 = wholeMinute(date1);
            if (!mt || !m1) return false;
            return method == BeforeDate ? *mt - *m1 <= 0 : *mt - *m1 >= 0;
        }
        default:
            return false;
    }
}

// placeOfRow is sized n + 1 so collect never grows it for rows 1..n. A text criterion whose
// trimmed text is empty marks no row, except file names, which still scans.
std::vector<int32_t> searchHistoryRows(const HistorySearchRows& rows, const SearchRequest& request) {
    const int n = rows.rowCount();
    SearchCandidates table;
    table.placeOfRow.assign(static_cast<size_t>(std::max(n, 0)) + 1, -1);
    for (int c = 0; c < SearchCriterionCount; ++c) {
        if (!request.selected[static_cast<size_t>(c)]) continue;
        if (c < SearchTextCount) {
            const std::string text = kvr::rt::LCase(kvr::rt::Trim(request.texts[static_cast<size_t>(c)]));
            if (text.empty() && c != SearchFilenames) continue;
            const int col = CriterionColumn[c];
            for (int r = 1; r <= n; ++r) {
                if (!partialMatch(rows.cell(col, r), text)) continue;
                // A note: "note" found first in the Event column (not in User).
                if (c == SearchNotes && (partialMatch(rows.cell(4, r), "note") || !partialMatch(rows.cell(5, r), "note")))
                    continue;
                table.collect(r, c);
            }
        } else {
            for (int r = 1; r <= n; ++r) {
                // A row without a readable date and time (the empty row of an
                // empty sheet) is not collected.
                const auto t = rowDateTime(rows.cell(2, r), rows.cell(3, r));
                if (t && dateMatches(*t, request.method, request.date1, request.date2)) table.collect(r, c);
            }
        }
    }
    std::vector<int32_t> result;
    for (int32_t place = 0; place < static_cast<int32_t>(table.rows.size()); ++place) {
        int32_t row = 0;
        if (IsSearchMatch(place, request.selected, table, row)) result.push_back(row);
    }
    return result;
}

// The texts are tested untrimmed, so a text of spaces enables the button.
bool searchButtonEnabled(const std::array<bool, SearchCriterionCount>& ticks,
                         const std::array<std::string, SearchTextCount>& texts) {
    for (int c = 0; c < SearchTextCount; ++c)
        if (ticks[static_cast<size_t>(c)] && !texts[static_cast<size_t>(c)].empty()) return true;
    return ticks[SearchDateTime];
}

// Event Details is handed on when ticked even with an empty text; the others need a text that is
// not empty.
std::array<bool, SearchCriterionCount> selectedCriteria(const std::array<bool, SearchCriterionCount>& ticks,
                                                        const std::array<std::string, SearchTextCount>& texts) {
    std::array<bool, SearchCriterionCount> s{};
    for (int c = 0; c < SearchTextCount; ++c)
        s[static_cast<size_t>(c)] = ticks[static_cast<size_t>(c)] &&
                                    (c == SearchEventDetails || !texts[static_cast<size_t>(c)].empty());
    s[SearchDateTime] = ticks[SearchDateTime];
    return s;
}

// Example: first 45000, last 45010 and a stored 45020 lie outside the range, so the fallback is
// returned; an unreadable text does the same.
double pickerDate(const std::string& stored, double first, double last, double fallback, double now) {
    if (first == 1e38) return now;
    if (stored.empty() || stored == NotFound) return fallback;
    const auto d = parseSearchDate(stored);
    if (d && *d >= first && *d <= last) return *d;
    return fallback;
}

// A date outside the valid range gives an empty text, which pickerDate later treats as a fallback.
// The year is padded with zeros to four digits.
std::string searchDateText(double date) {
    if (!(date >= kvr::rt::MinDateValue && date <= kvr::rt::MaxDateValue)) return {};
    const kvr::rt::DateParts p = kvr::rt::dateParts(date);
    std::string year = std::to_string(p.year);
    while (year.size() < 4) year.insert(year.begin(), '0');
    std::string s = twoDigits(p.day) + "/" + twoDigits(p.month) + "/" + year;
    if (p.hour != 0 || p.minute != 0 || p.second != 0)
        s += " " + twoDigits(p.hour) + ":" + twoDigits(p.minute) + ":" + twoDigits(p.second);
    return s;
}

std::optional<double> parseSearchDate(std::string_view text) {
    double value = 0;
    if (!kvr::rt::parseDateText(text, value)) return std::nullopt;
    return value;
}

// These key spellings are the ones readSearchSettings reads, so both must change together.
void storeSearchSettings(const std::array<std::string, SearchTextCount>& texts, int method, double date1,
                         double date2, const std::array<bool, SearchCriterionCount>& ticks) {
    Ini2Registry reg;
    for (int n = 0; n < SearchTextCount; ++n)
        reg.Write2Registriy(Section, "Seach For " + std::to_string(n), texts[static_cast<size_t>(n)], Profile);
    reg.Write2Registriy(Section, "Seach Date", std::to_string(method), Profile);
    reg.Write2Registriy(Section, "Date 1", searchDateText(date1), Profile);
    reg.Write2Registriy(Section, "Date 2", searchDateText(date2), Profile);
    for (int n = 0; n < SearchCriterionCount; ++n)
        reg.Write2Registriy(Section, "Search Method " + std::to_string(n), ticks[static_cast<size_t>(n)] ? "True" : "False",
                            Profile);
}

// A method other than "1" or "2", missing included, reads as BetweenDates; the dates keep their
// raw text for pickerDate; a tick is set only by the exact text "True".
SearchSettings readSearchSettings() {
    SearchSettings s;
    Ini2Registry reg;
    for (int n = 0; n < SearchTextCount; ++n) {
        std::string t = reg.ReadFromRegistry(Section, "Seach For " + std::to_string(n), Profile, NotFound);
        s.texts[static_cast<size_t>(n)] = t == NotFound ? std::string() : t;
    }
    const std::string method = reg.ReadFromRegistry(Section, "Seach Date", Profile, NotFound);
    s.method = method == "1" ? BeforeDate : method == "2" ? AfterDate : BetweenDates;
    s.date1 = reg.ReadFromRegistry(Section, "Date 1", Profile, NotFound);
    s.date2 = reg.ReadFromRegistry(Section, "Date 2", Profile, NotFound);
    for (int n = 0; n < SearchCriterionCount; ++n)
        s.ticks[static_cast<size_t>(n)] =
            reg.ReadFromRegistry(Section, "Search Method " + std::to_string(n), Profile, NotFound) == "True";
    return s;
}

}  // namespace Lib_History
