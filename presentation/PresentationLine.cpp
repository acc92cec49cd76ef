/*
 * Splits a presentation line into comma-separated fields and writes text fields so that splitLine
 * reads them back unchanged. splitLine reuses the caller's vector, so textField's quoting is the
 * inverse of its quoted-field path.
 */
#include "PresentationLine.h"

namespace PRESENT {

namespace {
std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

size_t splitLine(std::string_view line, std::vector<std::string>& fields) {
    // The line ends at its first NUL byte; anything after it is ignored.
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    line = trimSpaces(line);
    if (line.empty()) return 0;
    size_t count = 0;
    size_t pos = 0;
    for (;;) {
        // Grows only: entries past the returned count keep text from earlier lines and must not be
        // read.
        if (fields.size() <= count) fields.resize(count + 1);
        std::string& field = fields[count++];
        while (pos < line.size() && line[pos] == ' ') ++pos;
        bool quoted = false;
        if (pos < line.size() && line[pos] == '"') {
            // Find the closing quote: one not followed by another.
            size_t q = pos + 1;
            field.clear();
            for (;;) {
                const size_t next = line.find('"', q);
                if (next == std::string_view::npos) break;
                field.append(line.substr(q, next - q));
                // A doubled quote adds one quote and the scan goes on, so "a""b" yields a"b.
                if (next + 1 < line.size() && line[next + 1] == '"') {
                    field.push_back('"');
                    q = next + 2;
                    continue;
                }
                quoted = true;
                pos = next + 1;
                break;
            }
            // An unclosed quote leaves quoted false, so the plain path below reads from the
            // opening quote and keeps it in the field.
            if (quoted) {
                const size_t comma = line.find(',', pos);
                // No comma after the closing quote makes this the last field.
                if (comma == std::string_view::npos) return count;
                pos = comma + 1;
                continue;
            }
        }
        const size_t comma = line.find(',', pos);
        const std::string_view raw = line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        field.assign(trimSpaces(raw));
        // A trailing comma gives one more, empty field: "a," yields two fields.
        if (comma == std::string_view::npos) return count;
        pos = comma + 1;
    }
}

std::string textField(std::string_view text) {
    // For example, " x" becomes "" x"" with its spaces kept, and a"b becomes ""a""b"".
    const bool needsQuotes = text.find(',') != std::string_view::npos || (!text.empty() && text.front() == '"') ||
                             (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needsQuotes) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace PRESENT
