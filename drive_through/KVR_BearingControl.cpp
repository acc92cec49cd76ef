/*
 * Converts between a bearing in radians and its text in this line edit. parse accepts decimal
 * degrees, or degrees, minutes and seconds split by apostrophes. format writes degrees, minutes
 * and seconds to a tenth. commit runs when editing finishes: it stores a parsed value, or puts
 * back the text of the last one, an empty box included.
 */
#include "KVR_BearingControl.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "RtNumber.h"
#include "RtText.h"

namespace {

constexpr double DegreesPerRadian = 180 / std::numbers::pi;

}  // namespace

KVR_BearingControl::KVR_BearingControl(QWidget* parent) : QLineEdit(parent) {
    setText(QString::fromStdString(format(0)));
    connect(this, &QLineEdit::editingFinished, this, &KVR_BearingControl::commit);
}

void KVR_BearingControl::setValue(double radians) {
    value_ = radians;
    setText(QString::fromStdString(format(radians)));
}

void KVR_BearingControl::commit() {
    if (const auto v = parse(text().toStdString()))
        setValue(*v);
    else
        setText(QString::fromStdString(format(value_)));
}

std::optional<double> KVR_BearingControl::parse(const std::string& text) {
    const std::string t = kvr::rt::Trim(text);
    if (t.empty()) return std::nullopt;
    if (kvr::rt::IsNumeric(t)) return kvr::rt::Val(t) / DegreesPerRadian;
    // Degrees, minutes and seconds separated by apostrophes.
    double parts[3] = {0, 0, 0};
    size_t from = 0;
    int n = 0;
    while (n < 3) {
        const size_t to = t.find('\'', from);
        const std::string piece = t.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (!kvr::rt::IsNumeric(piece)) return std::nullopt;
        parts[n++] = kvr::rt::Val(piece);
        if (to == std::string::npos) break;
        from = to + 1;
    }
    if (from < t.size() && t.find('\'', from) != std::string::npos) return std::nullopt;
    if (parts[1] < 0 || parts[1] >= 60 || parts[2] < 0 || parts[2] >= 60) return std::nullopt;
    // The sign comes only from a leading minus and covers the whole bearing: "-10'30'00" gives
    // -(10 + 30/60) = -10.5 degrees. Minutes or seconds outside 0 to under 60 refuse the text.
    const double sign = t[0] == '-' ? -1 : 1;
    return sign * (std::fabs(parts[0]) + parts[1] / 60 + parts[2] / 3600) / DegreesPerRadian;
}

std::string KVR_BearingControl::format(double radians) {
    // Example: 45.5 degrees is 1,638,000 tenths of a second, which gives 45 degrees, 30 minutes
    // and 0.0 seconds, printed "045'30'00.0". A negative bearing that rounds to zero prints
    // without a minus.
    double tenths = std::round(std::fabs(radians) * DegreesPerRadian * 36000);
    const long long total = static_cast<long long>(tenths);
    const long long d = total / 36000, m = total / 600 % 60, s10 = total % 600;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%03lld'%02lld'%02lld.%lld", radians < 0 && total ? "-" : "", d, m, s10 / 10,
                  s10 % 10);
    return buf;
}
