#include "LIB_STRG.h"

#include "Errors.h"
#include "Interaction.h"
#include "RtDate.h"
#include "RtNumber.h"
#include "RtError.h"
#include "RtText.h"

namespace LIB_STRG {

using kvr::rt::findNoCase;
using kvr::rt::Trim;

void splitFields(std::string_view text, std::string_view delimiter, bool keepEmpty, bool quotes,
                 std::vector<std::string>& fields, int16_t& count) {
    constexpr size_t npos = std::string_view::npos;
    count = 0;
    if (text.empty()) return;
    const size_t nul = text.find('\0');
    if (nul == 0) return;
    if (nul != npos) text = text.substr(0, nul);
    const std::string_view t = kvr::rt::trimView(text);

    Errors::StepRunner run("");
    // Positions below are 1-based byte positions into t, 0 meaning none.
    size_t L = 0;
    if (!run.step([&] {
            if (kvr::rt::utf16Length(t) > 32767) kvr::rt::raise(kvr::rt::Overflow);
            L = t.size();
        }))
        return;

    size_t p = 0;
    for (;;) {
        // The field starts one character after p.
        const size_t s = p == 0 ? 1 : p + kvr::rt::charBytes(t, p - 1);
        size_t start = s;
        long long len = 0;  // negative: no delimiter left, the field is the rest
        bool quoted = false;
        if (quotes && s <= L && t[s - 1] == '"') {
            const size_t q0 = t.find('"', s);  // 0-based, searching from position s + 1
            if (q0 != npos) {
                const size_t q = q0 + 1;
                start = s + 1;
                len = static_cast<long long>(q) - static_cast<long long>(start);
                p = q + 1;
                quoted = true;
            }
        }
        if (!quoted) {
            const size_t f = findNoCase(t, delimiter, s - 1);
            p = f == npos ? 0 : f + 1;
            len = p == 0 ? -1 : static_cast<long long>(p) - static_cast<long long>(s);
        }

        if (len != 0 || keepEmpty) {
            const bool goOn = run.step([&] {
                if (count == INT16_MAX) kvr::rt::raise(kvr::rt::Overflow);
                const int16_t n = static_cast<int16_t>(count + 1);
                if (fields.size() <= static_cast<size_t>(n)) fields.resize(static_cast<size_t>(n) + 1);
                std::string& slot = fields[static_cast<size_t>(n)];
                if (len > 0) {
                    slot.assign(kvr::rt::trimView(t.substr(start - 1, static_cast<size_t>(len))));
                    count = n;
                } else if (len == 0) {
                    slot.clear();
                    count = n;
                } else {
                    slot.assign(kvr::rt::trimView(s - 1 <= t.size() ? t.substr(s - 1) : std::string_view()));
                    // An empty last field is dropped, its slot keeps the empty text.
                    if (keepEmpty || !slot.empty()) count = n;
                }
            });
            if (!goOn) return;
        }
        if (p == 0 || p > L) break;
    }
}

bool isValidNumber(const kvr::rt::Variant& value) {
    if (value.isNumeric()) return true;
    if (value.isText() && (value.text().empty() || value.text() == " ")) return true;
    kvr::ui::msgBox(value.toText() + " is not a valid number.", kvr::ui::vbExclamation, kvr::ui::ProgramTitle);
    return false;
}

kvr::rt::Variant textToDate(std::string_view text) {
    static const char* const Months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int16_t day = kvr::rt::CInt(kvr::rt::Val(kvr::rt::Mid(text, 1, 2)));
    const std::string name = kvr::rt::Mid(text, 3, 3);
    int16_t month = 0;
    for (int16_t m = 0; m < 12; ++m)
        if (kvr::rt::equalsNoCase(name, Months[m])) month = static_cast<int16_t>(m + 1);
    const int16_t year = kvr::rt::CInt(kvr::rt::Val(kvr::rt::Mid(text, 6)));
    return kvr::rt::Variant::fromDate(kvr::rt::DateSerial(year, month, day));
}

std::string textBefore(std::string_view text, std::string_view marker) {
    if (marker.empty()) return std::string(text);
    const size_t at = findNoCase(text, marker, 0);
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at));
}

std::string cutAtNull(std::string_view text) { return textBefore(text, std::string_view("\0", 1)); }

std::string cutAtNullAndTrim(std::string_view text) {
    const size_t at = text.find('\0');
    return Trim(at == std::string_view::npos ? text : text.substr(0, at));
}

int16_t countOccurrences(std::string_view text, std::string_view what) {
    int32_t n = 0;
    size_t from = 0;
    for (;;) {
        const size_t m = findNoCase(text, what, from);
        if (m == std::string_view::npos || m >= text.size()) break;
        if (++n > INT16_MAX) kvr::rt::raise(kvr::rt::Overflow);
        from = m + kvr::rt::charBytes(text, m);
    }
    return static_cast<int16_t>(n);
}

kvr::rt::Variant removeChar(std::string_view text, std::string_view ch) {
    if (kvr::rt::Len(ch) > 1) return kvr::rt::Variant(std::string(text));
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t n = kvr::rt::charBytes(text, at);
        const std::string_view c = text.substr(at, n);
        if (!kvr::rt::equalsNoCase(c, ch)) out += c;
        at += n;
    }
    return kvr::rt::Variant(std::move(out));
}

std::string padString(std::string_view text, std::string_view pad, int16_t times, bool onRight) {
    std::string padding;
    for (int i = 0; i < times; ++i) padding += pad;
    const std::string t = Trim(text);
    return onRight ? t + padding : padding + t;
}

}  // namespace LIB_STRG
