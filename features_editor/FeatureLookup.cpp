/*
 * Looks up a typed field code among the point and line definitions and orders grid rows for
 * sorting. likeMatch is a case-blind pattern matcher supporting "*", "?", "#" for a digit, and
 * "[...]" sets with ranges and "!" negation. indexOf uses it for definitions with "?" marks.
 * sortOrder returns a stable index order over one column, with a leading style mark ignored.
 */
#include "FeatureLookup.h"

#include <algorithm>
#include <cctype>

#include "RtText.h"

namespace features_editor {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// One character against a "[...]" set starting after the "["; `end` is the
// position of the closing "]".
bool inSet(char c, std::string_view set) {
    // A leading "!" negates the whole set, and ranges compare case-blind by character code. For
    // example, "B" against "!a-c" falls in the range, so the result is false.
    bool negate = false;
    if (!set.empty() && set.front() == '!') {
        negate = true;
        set.remove_prefix(1);
    }
    bool found = false;
    for (size_t i = 0; i < set.size(); ++i) {
        // A "-" at the start or end of the set is an ordinary character, because a range needs a
        // character on both sides.
        if (i + 2 < set.size() && set[i + 1] == '-') {
            if (lower(c) >= lower(set[i]) && lower(c) <= lower(set[i + 2])) found = true;
            i += 2;
        } else if (lower(set[i]) == lower(c)) {
            found = true;
        }
    }
    return found != negate;
}

}  // namespace

bool likeMatch(std::string_view text, std::string_view pattern) {
    // Iterative match with one remembered "*" to fall back to.
    size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        bool step = false;
        if (p < pattern.size()) {
            // "?" matches any character and "#" any digit; other characters compare case-blind. A
            // "#" in the pattern never matches itself literally.
            const char pc = pattern[p];
            // A star records where to retry. On a later mismatch it swallows one more text
            // character and matching resumes just after it.
            if (pc == '*') {
                starP = p++;
                starT = t;
                continue;
            }
            if (pc == '[') {
                // A "[" with no closing "]" matches only a literal "[".
                const size_t close = pattern.find(']', p + 1);
                if (close != std::string_view::npos) {
                    if (inSet(text[t], pattern.substr(p + 1, close - p - 1))) {
                        p = close + 1;
                        ++t;
                        continue;
                    }
                    step = false;
                } else {
                    step = text[t] == '[';
                    if (step) {
                        ++p;
                        ++t;
                        continue;
                    }
                }
            } else if (pc == '?' || (pc == '#' && std::isdigit(static_cast<unsigned char>(text[t]))) ||
                       (pc != '#' && lower(pc) == lower(text[t]))) {
                ++p;
                ++t;
                continue;
            }
        }
        // With no star seen yet, the first mismatch fails the whole match.
        if (starP == std::string_view::npos) return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match empty text, so "ab*" matches "ab".
    return p == pattern.size();
}

namespace {

template <class Def>
int search(const std::string& key, const std::vector<Def>& defs, int count) {
    // Each code is trimmed and lowercased. A definition with QueryCount n also matches its code
    // followed by n "?" wildcards. For example, "tr" with 2 matches "tr12" but not "tr1".
    for (int i = 1; i <= count && i < static_cast<int>(defs.size()); ++i) {
        const Def& d = defs[static_cast<size_t>(i)];
        const std::string name = kvr::rt::LCase(kvr::rt::Trim(d.Code.value()));
        if (name == key) return i;
        if (d.QueryCount >= 1 && likeMatch(key, name + std::string(static_cast<size_t>(d.QueryCount), '?')))
            return i;
    }
    return 0;
}

}  // namespace

FeatureIndex indexOf(const std::string& code, const FeatFile::PointFeatureDefTable& points, int pointCount,
                     const FeatFile::LineFeatureDefTable& lines, int lineCount) {
    const std::string key = kvr::rt::LCase(kvr::rt::Trim(code));
    // Points are searched first, so a code in both tables resolves to the point. The pair's second
    // value is 1 for a point and 0 for a line; no match returns the default index.
    if (int i = search(key, points, pointCount)) return {i, 1};
    if (int i = search(key, lines, lineCount)) return {i, 0};
    return {};
}

std::string stripStylePrefix(const std::string& text) {
    // Only one leading "-" or "." is removed, so "-DASH" sorts next to "DASH".
    if (!text.empty() && (text[0] == '-' || text[0] == '.')) return text.substr(1);
    return text;
}

// Entry 1 sorts by style and entry 2 by layer; any other entry sorts by code.
int sortColumnOfEntry(int entry) {
    switch (entry) {
    case 1:
        return StyleCol;
    case 2:
        return LayerCol;
    default:
        return CodeCol;
    }
}

std::vector<size_t> sortOrder(const std::vector<GridRow>& rows, int column) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    // A row lacking the column gets an empty key and sorts first.
    for (const auto& r : rows)
        keys.push_back(kvr::rt::LCase(stripStylePrefix(static_cast<size_t>(column) < r.cells.size()
                                                            ? r.cells[static_cast<size_t>(column)]
                                                            : std::string())));
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps the grid's own order among equal keys. Indices are returned rather
    // than rows, so the caller reorders.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace features_editor
