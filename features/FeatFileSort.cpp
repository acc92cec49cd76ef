/*
 * Sorts the 1-based line and point definition tables by their upper-cased 32-character codes,
 * compares codes the same way for searches by halves, finds a code's default layer in the
 * program's settings file and names a colour in English. Sorting computes each record's key once,
 * orders the (key, old position) pairs stably, then moves the records into place along the cycles
 * of the resulting permutation. Lines are sorted before points, and a failed line sort leaves the
 * points unsorted.
 */
#include "FeatFileSort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdlib>

#include "FeatureFileSteps.h"
#include "LIB_API.h"
#include "ProgramSettings.h"
#include "RtText.h"

namespace FeatFile {

namespace {

// The key of a code: its 32 characters upper-cased (blanks and NULs included).
std::array<char, 32> sortKey(const Fixed32& code) {
    // Bytes the upper-casing leaves unfilled stay zero, so a shorter upper-case text sorts as if
    // padded with NULs.
    std::array<char, 32> k{};
    const std::string_view raw = code.rawView();
    bool ascii = true;
    for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // An all-ASCII code is upper-cased byte by byte over its first 32 bytes; only 'a' to 'z'
    // change.
    if (ascii) {
        for (size_t i = 0; i < 32; ++i) k[i] = raw[i] >= 'a' && raw[i] <= 'z' ? static_cast<char>(raw[i] - 32) : raw[i];
    } else {
        // Other text goes through the runtime's upper-casing, and at most 32 bytes of the result
        // are kept.
        const std::string u = kvr::rt::UCase(raw);
        std::copy_n(u.begin(), std::min<size_t>(32, u.size()), k.begin());
    }
    return k;
}

bool keyLess(const std::array<char, 32>& a, const std::array<char, 32>& b) {
    return std::memcmp(a.data(), b.data(), 32) < 0;  // byte order, as unsigned characters
}

template <class T>
void sortTable(std::vector<T>& table, int count) {
    // The tables are 1-based (entry 0 is not sorted), so `count` may be at most size - 1; a larger
    // count raises SubscriptOutOfRange before anything moves.
    if (count < 2) return;
    if (count > static_cast<int>(table.size()) - 1)
        throw kvr::rt::Error(kvr::rt::SubscriptOutOfRange, kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange));
    // Keys once per record: the table may hold thousands of codes.
    std::vector<std::pair<std::array<char, 32>, int>> order;
    order.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) order.emplace_back(sortKey(table[static_cast<size_t>(i)].Code), i);
    // std::stable_sort with a strict less keeps records with equal keys in their old order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    // Records move into place along the cycles of the permutation: one spare
    // record, no second table.
    std::vector<int> from(static_cast<size_t>(count) + 1);
    // from[k] is the old position of the record that belongs at k; for example a sorted order of
    // old positions 3, 1, 2 gives from = {_, 3, 1, 2}.
    for (int k = 1; k <= count; ++k) from[static_cast<size_t>(k)] = order[static_cast<size_t>(k - 1)].second;
    for (int start = 1; start <= count; ++start) {
        // Positions already in place are skipped, and 0 marks a position filled while an earlier
        // cycle was walked.
        if (from[static_cast<size_t>(start)] == start || from[static_cast<size_t>(start)] == 0) continue;
        // With from = {_, 3, 1, 2}: old 1 is held aside, position 1 takes old 3, 3 takes old 2,
        // and when the cycle comes back to 1, position 2 takes the held old 1.
        T spare = std::move(table[static_cast<size_t>(start)]);
        int at = start;
        for (;;) {
            const int src = from[static_cast<size_t>(at)];
            from[static_cast<size_t>(at)] = 0;
            if (src == start) {
                table[static_cast<size_t>(at)] = std::move(spare);
                break;
            }
            table[static_cast<size_t>(at)] = std::move(table[static_cast<size_t>(src)]);
            at = src;
        }
    }
}

}  // namespace

bool codeLess(const Fixed32& a, const Fixed32& b) { return keyLess(sortKey(a), sortKey(b)); }

void SortFeatureDefs(LineFeatureDefTable& lines, int lineCount, PointFeatureDefTable& points, int pointCount) {
    Errors::StepRunner r("SortFeatureDefs");
    // The step runner reports an error raised by the line sort, and a false result ends here, so
    // the points stay in their old order.
    if (!r.step([&] { sortTable(lines, lineCount); })) return;
    r.step([&] { sortTable(points, pointCount); });
}

std::string LayerNameForCode(const std::string& code) {
    std::string c = code;
    while (!c.empty() && c.back() == '#') c.pop_back();
    // The default "Not Found" is what comes back when the file, section or key is absent.
    const std::string v = LIB_API::getIniString("defaults", c, kvr::ProgramFolder + "deffeats.ini", "Not Found", 1024);
    if (v.empty() || kvr::rt::equalsNoCase(v, "Not Found")) return "Miscellaneous";
    return v;
}

std::string DescribeColour(int32_t colour) {
    if (colour < 0) return "System Defined";
    const int64_t v = colour;
    // The value is read as 0x00BBGGRR: 255 (0x0000FF) gives B = 0, G = 0, R = 255, which the
    // checks below name "Red".
    const int64_t B = v / 65536, G = (v - B * 65536) / 256, R = v - B * 65536 - G * 256;
    const auto d = [](int64_t a, int64_t b) { return std::llabs(a - b); };
    // All three channels within 30 of each other count as grey, and the blue level picks the
    // shade; this test comes first, so near-greys never get a hue name.
    if (d(B, R) <= 30 && d(B, G) <= 30) return B < 40 ? "Black" : B < 150 ? "Dark Gray" : B < 220 ? "Gray" : "White";
    if (d(R, G) < 30 && B > R) return B <= 200 ? "Dark Blue" : G <= 100 ? "Blue" : "Light Blue";
    if (d(R, B) < 30 && G > R) return G <= 200 ? "Dark Green" : B <= 100 ? "Green" : "Light Green";
    if (d(G, B) < 30 && R > G) return R <= 200 ? "Dark Red" : B <= 100 ? "Red" : "Pink";
    // From here two channels are close and the third is not dominant; a high third channel (150 or
    // more) gives an empty name.
    if (d(B, G) <= 30) return R < 30 ? "Cyan" : R < 150 ? "Electric Blue" : "";
    if (d(B, R) <= 30) return G < 30 ? "Magenta" : G < 150 ? "Puce" : "";
    if (d(G, R) <= 30) return B < 30 && G > 150 ? "Yellow" : B < 30 ? "Brown" : B < 150 ? "Pale Yellow" : "";
    return "";
}

}  // namespace FeatFile
