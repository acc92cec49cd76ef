/*
 * Hands out records at the end of the point and line item tables of one build, and compares or
 * upper-cases text with letter case ignored. appendPoint and appendLine share appendTo, which
 * keeps for each table a mark of the highest slot ever handed out, so a slot reused after its
 * count dropped is reset to a default record; clear resets the tables, counts and marks together.
 */
#include "FeatureItems.h"

#include "RtText.h"

namespace feature_Render {

namespace {
template <class T>
T& appendTo(kvr::PagedArray<T>& table, int32_t& count, int32_t& used) {
    // The count is raised before indexing, so item numbers start at 1 and element 0 is never
    // handed out.
    ++count;
    const int32_t page = kvr::pageOf(count);
    if (page > table.lastPage()) table.redimPreserve(page + 10);
    T& item = table[count];
    // A slot handed out before (a withdrawn or rolled-back item) starts afresh.
    if (count <= used)
        item = T{};
    else
        used = count;
    return item;
}

// True when every byte is below 0x80; an empty view counts as ASCII.
bool ascii(std::string_view t) {
    for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

void FeatureItemTables::clear() {
    PointFeatureItems.redim(0);
    LineFeatureItems.redim(0);
    PointFeatureItemCount = 0;
    LineFeatureItemCount = 0;
    // With the marks back at 0, every slot is treated as never handed out.
    pointsUsed_ = linesUsed_ = 0;
}

void FeatureItemTables::reserve(int32_t points, int32_t lines) {
    PointFeatureItems.reservePages(kvr::pageOf(points) + 10);
    LineFeatureItems.reservePages(kvr::pageOf(lines) + 10);
}

PointFeatureItem& FeatureItemTables::appendPoint() {
    return appendTo(PointFeatureItems, PointFeatureItemCount, pointsUsed_);
}
LineFeatureItem& FeatureItemTables::appendLine() { return appendTo(LineFeatureItems, LineFeatureItemCount, linesUsed_); }

std::string upperText(std::string_view text) {
    // Only pure ASCII takes the fast path, which moves 'a' to 'z' down by 32 onto 'A' to 'Z'.
    if (!ascii(text)) return kvr::rt::UCase(text);
    std::string u(text);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    // Both ASCII: compared byte by byte after folding, e.g. "abc" and "ABC" match; otherwise both
    // go through upperText.
    if (ascii(a) && ascii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    return upperText(a) == upperText(b);
}

}  // namespace feature_Render
