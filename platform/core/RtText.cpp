#include "RtText.h"

#include <QString>

namespace kvr::rt {

namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string fromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

bool hasLetter(std::string_view s) {
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return true;
    return false;
}

}  // namespace

std::string_view trimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(trimView(text)); }

std::string LTrim(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    return std::string(text.substr(b));
}

std::string RTrim(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    return std::string(text.substr(0, e));
}

std::string UCase(std::string_view text) {
    if (isAscii(text)) {
        std::string s(text);
        for (auto& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    }
    return fromQ(toQ(text).toUpper());
}

std::string LCase(std::string_view text) {
    if (isAscii(text)) {
        std::string s(text);
        for (auto& c : s) c = asciiLower(c);
        return s;
    }
    return fromQ(toQ(text).toLower());
}

size_t findNoCase(std::string_view text, std::string_view what, size_t from) {
    if (from > text.size()) return std::string_view::npos;
    if (what.empty()) return from;
    if (!hasLetter(what)) return text.find(what, from);
    if (isAscii(what)) {
        // An ASCII needle never matches inside a multi-byte character.
        const char first = asciiLower(what[0]);
        for (size_t i = from; i + what.size() <= text.size(); ++i) {
            if (asciiLower(text[i]) != first) continue;
            size_t k = 1;
            while (k < what.size() && asciiLower(text[i + k]) == asciiLower(what[k])) ++k;
            if (k == what.size()) return i;
        }
        return std::string_view::npos;
    }
    // Letters beyond ASCII: search in 16-bit characters, map the position back to bytes.
    const QString hay = toQ(text.substr(from));
    const qsizetype at = hay.indexOf(toQ(what), 0, Qt::CaseInsensitive);
    if (at < 0) return std::string_view::npos;
    return from + static_cast<size_t>(QStringView(hay).left(at).toUtf8().size());
}

int compareNoCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            const char x = asciiLower(a[i]), y = asciiLower(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const int c = QString::compare(toQ(a), toQ(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

size_t utf16Length(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;   // each lead or ASCII byte starts a character
        if ((c & 0xF8) == 0xF0) ++n;   // a 4-byte character is a surrogate pair
    }
    return n;
}

size_t charBytes(std::string_view text, size_t at) {
    if (at >= text.size()) return 1;
    const auto c = static_cast<unsigned char>(text[at]);
    size_t n = 1;
    if ((c & 0xE0) == 0xC0) n = 2;
    else if ((c & 0xF0) == 0xE0) n = 3;
    else if ((c & 0xF8) == 0xF0) n = 4;
    if (at + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace kvr::rt

namespace kvr::rt {

namespace {
// Byte offset of character number `n` (0-based); the text's size when beyond.
size_t byteOfChar(std::string_view text, size_t n) {
    size_t at = 0;
    while (n > 0 && at < text.size()) {
        at += charBytes(text, at);
        --n;
    }
    return at < text.size() ? at : text.size();
}
}  // namespace

size_t Len(std::string_view text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size(); at += charBytes(text, at)) ++n;
    return n;
}

std::string Mid(std::string_view text, size_t start, size_t length) {
    if (start < 1) start = 1;
    const size_t b = byteOfChar(text, start - 1);
    if (length == std::string_view::npos) return std::string(text.substr(b));
    const size_t e = b + byteOfChar(text.substr(b), length);
    return std::string(text.substr(b, e - b));
}

std::string Left(std::string_view text, size_t length) { return Mid(text, 1, length); }

std::string Right(std::string_view text, size_t length) {
    const size_t n = Len(text);
    return length >= n ? std::string(text) : Mid(text, n - length + 1);
}

}  // namespace kvr::rt
