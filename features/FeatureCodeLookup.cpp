/*
 * Matches a written feature code to a line and/or point definition. The index maps each
 * definition's upper-cased code to its entries, in table order, with lines added before points,
 * and records the longest code. A lookup first offers a "CAD_" code to the CAD resolver, then
 * tries every prefix of the code up to the longest definition code, deciding by the definition's
 * HashCount and QueryCount whether the rest of the code is allowed. The lowest-indexed acceptable
 * line and point win separately, and four codes get fixed indices when nothing matched.
 * lookupFeatureCode builds a whole index for one lookup.
 */
#include "FeatureCodeLookup.h"

#include <algorithm>

#include "FeatureItems.h"
#include "RtNumber.h"
#include "RtText.h"

namespace feature_Render {

namespace {
// Number of characters (UTF-8 code points) of a text.
int32_t charCount(std::string_view t) {
    int32_t n = 0;
    for (char c : t)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}
bool allDigits(std::string_view t) {
    // An empty text is not all digits, so an empty rest never reads as a string number.
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

FeatureCodeIndex::FeatureCodeIndex(const FeatFile::LineFeatureDefTable& lines, int lineCount,
                                   const FeatFile::PointFeatureDefTable& points, int pointCount,
                                   const CadCodeResolver* cad)
    : cad_(cad) {
    auto add = [&](const FeatFile::Fixed32& code, int32_t index, bool line, int32_t hash, int32_t query) {
        std::string key = upperText(code.value());
        // A definition with an empty code is never indexed, so no lookup can match it.
        if (key.empty()) return;
        longest_ = std::max(longest_, key.size());
        // Definitions sharing a code are kept in the order added, lines first and by index.
        byCode_[std::move(key)].push_back(Entry{index, line, hash, query});
    };
    const int nl = std::min<int>(lineCount, static_cast<int>(lines.size()) - 1);
    for (int i = 1; i <= nl; ++i) {
        const auto& d = lines[static_cast<size_t>(i)];
        add(d.Code, i, true, d.HashCount, d.QueryCount);
    }
    const int np = std::min<int>(pointCount, static_cast<int>(points.size()) - 1);
    for (int i = 1; i <= np; ++i) {
        const auto& d = points[static_cast<size_t>(i)];
        add(d.Code, i, false, d.HashCount, d.QueryCount);
    }
}

FeatureCodeMatch FeatureCodeIndex::lookup(std::string_view code) const {
    FeatureCodeMatch m;
    const std::string c = upperText(kvr::rt::Trim(code));
    if (c.empty()) return m;
    // The length test requires at least one character after "CAD_"; a code the resolver does not
    // know goes on to the ordinary search.
    if (cad_ && c.size() >= 5 && c.compare(0, 4, "CAD_") == 0) {
        int32_t point = 0;
        bool isLine = false;
        if (cad_->resolve(c, point, isLine)) {
            if (isLine)
                m.lineIndex = CadLineIndex;
            else
                m.pointIndex = point;
            // The whole code goes with the item: its part after the last "_"
            // names the CAD entity.
            m.suffix = c;
            return m;
        }
    }
    // The best (first in table order) line and point match over every prefix
    // of the code that is a definition's code.
    struct Best {
        int32_t index = 0;
        int32_t stringNo = 0;
        std::string suffix;
    } line, point;
    const size_t upTo = std::min(c.size(), longest_);
    for (size_t len = 1; len <= upTo; ++len) {
        // A prefix that would end inside a UTF-8 character is not tried.
        if (len < c.size() && (static_cast<unsigned char>(c[len]) & 0xC0) == 0x80) continue;  // inside a character
        const auto found = byCode_.find(c.substr(0, len));
        if (found == byCode_.end()) continue;
        const std::string_view rest = std::string_view(c).substr(len);
        const int32_t restChars = charCount(rest);
        for (const Entry& e : found->second) {
            Best& best = e.line ? line : point;
            // A lower index always wins over a longer prefix: with "FE" at 3 (any suffix) and
            // "FENCE" at 7, the code "FENCE" matches 3 with suffix "NCE".
            if (best.index != 0 && best.index < e.index) continue;
            int32_t stringNo = 0;
            std::string suffix;
            if (rest.empty()) {
            } else if (e.hashCount > 0 && restChars == e.hashCount && allDigits(rest)) {
                stringNo = kvr::rt::CLng(kvr::rt::Val(rest));
            } else if ((e.queryCount > 0 && restChars == e.queryCount) || e.queryCount < 0) {
                suffix = std::string(rest);
            } else {
                continue;
            }
            best = Best{e.index, stringNo, std::move(suffix)};
        }
    }
    if (line.index > 0) {
        m.lineIndex = line.index;
        m.stringNo = line.stringNo;
        m.suffix = line.suffix;
    }
    // When both kinds match, the point's string number and suffix are the ones kept, and a point
    // matched without a suffix drops the line match.
    if (point.index > 0) {
        m.pointIndex = point.index;
        m.stringNo = point.stringNo;
        m.suffix = point.suffix;
        if (point.suffix.empty() && m.lineIndex > 0) m.lineIndex = 0;
    }
    // The fixed codes apply only when no definition matched, so a definition named "REC" takes
    // precedence.
    if (m.lineIndex == 0 && m.pointIndex == 0) {
        if (c == "REC") m.lineIndex = -1;
        else if (c == "SQR") m.lineIndex = -2;
        else if (c == "DUM") m.pointIndex = DummyMarker;
        else if (c == "CIRCLE") m.pointIndex = CircleMarker;
    }
    return m;
}

void lookupFeatureCode(std::string_view code, const FeatFile::LineFeatureDefTable& lines, int lineCount,
                       const FeatFile::PointFeatureDefTable& points, int pointCount, int32_t& pointIndex,
                       int32_t& lineIndex, int32_t& stringNo, std::string& suffix, const CadCodeResolver* cad) {
    // Outputs are reset first so they are all zero or empty if building the index raises an error.
    pointIndex = lineIndex = stringNo = 0;
    suffix.clear();
    FeatureCodeMatch m = FeatureCodeIndex(lines, lineCount, points, pointCount, cad).lookup(code);
    pointIndex = m.pointIndex;
    lineIndex = m.lineIndex;
    stringNo = m.stringNo;
    suffix = std::move(m.suffix);
}

}  // namespace feature_Render
