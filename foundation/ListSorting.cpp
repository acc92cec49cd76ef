#include "ListSorting.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>

#include "GlobalState.h"
#include "RtDate.h"
#include "RtText.h"

namespace Lib_Listview {

int DateSortColumn = 0;
bool DateSortAscending = true;

namespace {

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    DateSortColumn = 0;
    DateSortAscending = true;
});

bool isDateHeading(const std::string& text) {
    const std::string l = kvr::rt::LCase(text);
    return l == "event timestamp" || l == "created" || l == "modified";
}

// Day, month and year positions of the user's short date format.
struct FieldOrder {
    int day = 0, month = 1, year = 2;
};

FieldOrder localeOrder() {
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf('d'), m = f.indexOf('M'), y = f.indexOf('y');
    if (d < 0 || m < 0 || y < 0) return {};
    FieldOrder o;
    o.day = int((d > m) + (d > y));
    o.month = int((m > d) + (m > y));
    o.year = int((y > d) + (y > m));
    return o;
}

int daysIn(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::optional<double> dateOf(int year, int month, int day, int yearDigits) {
    if (yearDigits <= 2) year = year < 30 ? 2000 + year : 1900 + year;
    else if (yearDigits == 3 || year < 100 || year > 9999) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return std::nullopt;
    return kvr::rt::DateSerial(year, month, day);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to `most` digits; false when there is none.
bool digits(std::string_view t, size_t& at, int most, int& value, int& count) {
    value = 0;
    count = 0;
    while (at < t.size() && isDigit(t[at]) && count < most) {
        value = value * 10 + (t[at] - '0');
        ++at, ++count;
    }
    return count > 0 && !(at < t.size() && isDigit(t[at]));
}

// A numeric date: three numbers split by "/", "-" or "." (year first when
// the first has four digits, else in the locale's order), then optionally
// a time of day. Nothing when the text has another form.
std::optional<double> numericDateTime(std::string_view t, const FieldOrder& order, bool& otherForm) {
    otherForm = true;
    size_t at = 0;
    int f[3], n[3];
    char sep = 0;
    for (int k = 0; k < 3; ++k) {
        if (!digits(t, at, 4, f[k], n[k])) return std::nullopt;
        if (k < 2) {
            if (at >= t.size() || (t[at] != '/' && t[at] != '-' && t[at] != '.')) return std::nullopt;
            if (k == 1 && t[at] != sep) return std::nullopt;
            sep = t[at++];
        }
    }
    if (at < t.size() && t[at] == '.' && sep == '.') ++at;
    otherForm = false;
    std::optional<double> date;
    if (n[0] >= 3) {
        if (n[2] > 2 || n[1] > 2) return std::nullopt;
        date = dateOf(f[0], f[1], f[2], n[0]);
    } else {
        if (n[order.day] > 2 || n[order.month] > 2) return std::nullopt;
        date = dateOf(f[order.year], f[order.month], f[order.day], n[order.year]);
    }
    if (!date) return std::nullopt;
    if (at == t.size()) return date;
    // A time of day: blank(s), hours, ":", minutes, optional ":" seconds, optional AM or PM.
    if (!isBlank(t[at]) && t[at] != 'T') return std::nullopt;
    while (at < t.size() && (isBlank(t[at]) || t[at] == 'T')) ++at;
    int h, m, sec = 0, c;
    if (!digits(t, at, 2, h, c) || at >= t.size() || t[at] != ':') return std::nullopt;
    ++at;
    if (!digits(t, at, 2, m, c) || c != 2) return std::nullopt;
    if (at < t.size() && t[at] == ':') {
        ++at;
        if (!digits(t, at, 2, sec, c) || c != 2) return std::nullopt;
    }
    while (at < t.size() && isBlank(t[at])) ++at;
    if (at < t.size()) {
        if (at + 2 != t.size()) return std::nullopt;
        const char a = char(t[at] | 0x20), b = char(t[at + 1] | 0x20);
        if ((a != 'a' && a != 'p') || b != 'm' || h < 1 || h > 12) return std::nullopt;
        h = h % 12 + (a == 'p' ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return kvr::rt::combineDateTime(*date, kvr::rt::TimeSerial(h, m, sec));
}

std::optional<double> namedMonthDate(const QString& text) {
    static const char* formats[] = {"d MMMM yyyy", "d MMM yyyy", "d-MMM-yyyy", "dd-MMM-yyyy", "d MMMM, yyyy",
                                    "MMMM d, yyyy", "MMM d, yyyy", "MMMM d yyyy", "MMM d yyyy", "dddd, d MMMM yyyy",
                                    "dddd, MMMM d, yyyy"};
    for (const QLocale& locale : {QLocale(), QLocale::c()}) {
        for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QDate d = locale.toDate(text, type);
            if (d.isValid() && d.year() >= 100 && d.year() <= 9999) return kvr::rt::DateSerial(d.year(), d.month(), d.day());
        }
        for (const char* f : formats) {
            const QDate d = locale.toDate(text, QString::fromLatin1(f));
            if (d.isValid() && d.year() >= 100 && d.year() <= 9999) return kvr::rt::DateSerial(d.year(), d.month(), d.day());
        }
    }
    return std::nullopt;
}

// A time of day at the end of the text: hours, minutes, optional seconds,
// optional AM or PM. Removes it from the text.
std::optional<double> trailingTime(QString& text, bool& found) {
    static const QRegularExpression re(R"((^|[\sT,])(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?$)");
    found = false;
    const auto m = re.match(text);
    if (!m.hasMatch()) return 0.0;
    found = true;
    int h = m.captured(2).toInt();
    const int mi = m.captured(3).toInt();
    const int s = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (!m.captured(5).isEmpty()) {
        if (h < 1 || h > 12) return std::nullopt;
        const bool pm = m.captured(5).toUpper() == "PM";
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    text = text.left(m.capturedStart(0)).trimmed();
    if (text.endsWith(',')) text.chop(1);
    return kvr::rt::TimeSerial(h, mi, s);
}

// The date of a cell text, with the locale's field order read once by the caller.
double readListDate(std::string_view text, const FieldOrder& order) {
    const std::string_view cut = text.substr(0, std::min<size_t>(text.size(), 31));
    if (cut.empty()) return 0;
    std::string_view t = cut;
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    if (t.empty()) return notADate();
    bool otherForm = false;
    if (const std::optional<double> v = numericDateTime(t, order, otherForm)) return *v;
    if (!otherForm) return notADate();
    // Month names and times alone, in the locale's words or English.
    QString q = QString::fromUtf8(t.data(), qsizetype(t.size()));
    bool withTime = false;
    const std::optional<double> time = trailingTime(q, withTime);
    if (!time) return notADate();
    if (q.isEmpty()) return withTime ? *time : notADate();
    const std::optional<double> date = namedMonthDate(q);
    if (!date) return notADate();
    return kvr::rt::combineDateTime(*date, *time);
}

}  // namespace

double notADate() {
    static const double value = kvr::rt::DateSerial(4501, 1, 1);
    return value;
}

double listDateValue(std::string_view text) { return readListDate(text, localeOrder()); }

int compareDates(double d1, double d2) {
    if (d1 == d2) return 0;
    const bool less = d1 < d2;
    if (DateSortAscending) return less ? -1 : 1;
    return less ? 1 : -1;
}

double getListItemDate(const ListView& list, int item) { return listDateValue(list.itemText(item, DateSortColumn)); }

int compareListViewDates(const ListView& list, int item1, int item2) {
    try {
        return compareDates(getListItemDate(list, item1), getListItemDate(list, item2));
    } catch (...) {
        // An error while reading the dates ends the comparison.
        return 0;
    }
}

void sortListViewByDate(ListView& list, int n) {
    list.setSorted(false);
    if (n - 1 == list.SortKey()) {
        list.setSortOrder(list.SortOrder() == lvwAscending ? lvwDescending : lvwAscending);
    } else {
        list.setSortKey(n - 1);
        list.setSortOrder(lvwAscending);
    }
    DateSortColumn = n - 1;
    DateSortAscending = list.SortOrder() == lvwAscending;
    // Each item's date is read once; the comparison then works on the values.
    const FieldOrder fields = localeOrder();
    const int count = list.itemCount();
    std::vector<double> dates(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        try {
            dates[size_t(i)] = readListDate(list.itemText(i, DateSortColumn), fields);
        } catch (...) {
            dates[size_t(i)] = 0;
        }
    }
    std::vector<int> order(dates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compareDates(dates[size_t(a)], dates[size_t(b)]) < 0; });
    list.reorderItems(order);
}

void sortListViewColumn(ListView& list, int clicked) {
    const int count = list.headerCount();
    if (clicked < 1 || clicked > count) return;
    for (int i = 1; i <= count; ++i)
        if (i != clicked) list.setHeaderIcon(i, "");
    if (isDateHeading(list.headerText(clicked))) {
        sortListViewByDate(list, clicked);
        list.setHeaderIcon(clicked, list.SortOrder() == lvwDescending ? "Down" : "Up");
        return;
    }
    if (list.SortKey() != clicked - 1) list.setSortOrder(lvwDescending);
    list.setSortKey(clicked - 1);
    list.setSortOrder(list.SortOrder() == lvwAscending ? lvwDescending : lvwAscending);
    list.setHeaderIcon(clicked, list.SortOrder() == lvwAscending ? "Up" : "Down");
    list.setSorted(true);
}

std::vector<int> textSortOrder(const ListView& list, int column, bool ascending) {
    const int count = list.itemCount();
    std::vector<std::string> texts(size_t(std::max(count, 0))), lowered(texts.size());
    for (int i = 0; i < count; ++i) {
        texts[size_t(i)] = list.itemText(i, column);
        lowered[size_t(i)] = kvr::rt::LCase(texts[size_t(i)]);
    }
    auto less = [&](int a, int b) {
        const int c = lowered[size_t(a)].compare(lowered[size_t(b)]);
        return c != 0 ? c < 0 : texts[size_t(a)] < texts[size_t(b)];
    };
    std::vector<int> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
    return order;
}

ListViewState::ListViewState(std::vector<std::string> headers) { setHeaders(std::move(headers)); }

void ListViewState::setHeaders(std::vector<std::string> headers) {
    headers_ = std::move(headers);
    icons_.assign(headers_.size(), std::string());
}

std::string ListViewState::headerText(int index) const {
    return index >= 1 && index <= headerCount() ? headers_[size_t(index - 1)] : std::string();
}

std::string ListViewState::headerIcon(int index) const {
    return index >= 1 && index <= headerCount() ? icons_[size_t(index - 1)] : std::string();
}

void ListViewState::setHeaderIcon(int index, const std::string& icon) {
    if (index >= 1 && index <= headerCount()) icons_[size_t(index - 1)] = icon;
}

void ListViewState::setSortKey(int column) {
    sortKey_ = column;
    if (sorted_) sortByText();
}

void ListViewState::setSortOrder(int order) {
    sortOrder_ = order;
    if (sorted_) sortByText();
}

void ListViewState::setSorted(bool on) {
    sorted_ = on;
    if (sorted_) sortByText();
}

void ListViewState::sortByText() { reorderItems(textSortOrder(*this, sortKey_, sortOrder_ == lvwAscending)); }

}  // namespace Lib_Listview
