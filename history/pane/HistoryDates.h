/*
 * Converts between the history's date values and the QDateTime its date pickers show, going
 * through date parts one way and DateSerial with TimeSerial the other.
 */
#pragma once
// Date values (days since 30 December 1899, local time) in the history's
// date pickers.
#include <QDateTime>

#include "RtDate.h"

namespace Lib_History {

inline QDateTime toQDateTime(double value) {
    // A value outside the supported range, or NaN (which fails both comparisons), shows the
    // current time.
    if (!(value >= kvr::rt::MinDateValue && value <= kvr::rt::MaxDateValue)) return QDateTime::currentDateTime();
    const kvr::rt::DateParts p = kvr::rt::dateParts(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

inline double fromQDateTime(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    // Milliseconds are dropped.
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(d.year(), d.month(), d.day()),
                                    kvr::rt::TimeSerial(c.hour(), c.minute(), c.second()));
}

}  // namespace Lib_History
