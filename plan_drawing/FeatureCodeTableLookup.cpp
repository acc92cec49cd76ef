#include "FeatureCodeTableLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "FeatureItems.h"
#include "RtText.h"

namespace feature_Render {

namespace {

std::string normal(std::string_view t) { return upperText(kvr::rt::Trim(t)); }

// A run of digits whose value fits in 32 bits.
bool numericValue(std::string_view t, int32_t& value) {
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    double v = 0;
    for (char c : t) v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(std::nearbyint(v));
    return true;
}

// The definition codes of one table, trimmed and upper-cased, with their
// suffix lengths; entry 0 unused.
struct Defs {
    std::vector<std::string> code;
    std::vector<int32_t> hash, query;
    std::vector<bool> use;
    int count = 0;
    template <class Table>
    Defs(const Table& t, int n) : count(std::clamp(n, 0, static_cast<int>(t.size()) - 1)) {
        code.resize(static_cast<size_t>(count) + 1);
        hash.resize(code.size());
        query.resize(code.size());
        use.resize(code.size());
        for (int i = 1; i <= count; ++i) {
            const auto& d = t[static_cast<size_t>(i)];
            code[static_cast<size_t>(i)] = normal(d.Code.value());
            hash[static_cast<size_t>(i)] = d.HashCount;
            query[static_cast<size_t>(i)] = d.QueryCount;
            use[static_cast<size_t>(i)] = d.Use;
        }
    }
    const std::string& operator[](int i) const { return code[static_cast<size_t>(i)]; }
    // The length of the rest of `c` after definition i, or -1 when it is no prefix.
    int rest(int i, const std::string& c) const {
        const std::string& d = (*this)[i];
        return c.compare(0, d.size(), d) == 0 ? static_cast<int>(c.size() - d.size()) : -1;
    }
};

struct Found {
    int index = 0;
    bool exact = false;  // by an equal code rather than a suffix
    bool halved = false;  // by the halving search
    int32_t number = 0;
    std::string tail;
};

// Definition i as a prefix of c with a numeric suffix of its length (or none).
bool numericMatch(const Defs& d, int i, const std::string& c, Found& f) {
    const int r = d.rest(i, c);
    if (r < 0) return false;
    int32_t v = 0;
    if (r == 0) v = 0;
    else if (r != d.hash[static_cast<size_t>(i)] || !numericValue(std::string_view(c).substr(c.size() - r), v))
        return false;
    f = Found{i, false, false, v, {}};
    return true;
}

bool textMatch(const Defs& d, int i, const std::string& c, Found& f) {
    const int r = d.rest(i, c);
    if (r < 0 || (r != 0 && r != d.query[static_cast<size_t>(i)])) return false;
    f = Found{i, false, false, 0, c.substr(c.size() - static_cast<size_t>(r))};
    return true;
}

// The halving search; `pointStyle` runs while low < high and compares the
// remaining definition after the loop, else the loop ends at low = high.
bool halve(const Defs& d, const std::string& c, bool pointStyle, int& finalPos) {
    int low = 1, high = d.count;
    while (!pointStyle || low < high) {
        const int mid = (low + high) / 2;
        if (d[mid] == c) {
            finalPos = mid;
            return true;
        }
        if (low == high) break;
        if (d[mid] < c) low = std::min(mid + 1, high);
        else high = std::max(mid - 1, low);
    }
    finalPos = low;
    return pointStyle && d[low] == c;
}

Found findLine(const Defs& d, const std::string& c, bool sorted) {
    Found f;
    if (d.count <= 0) return f;
    if (!sorted) {
        for (int i = d.count; i >= 1 && !f.index; --i)
            if (d.use[static_cast<size_t>(i)] && d[i] == c) f = Found{i, true, false, 0, {}};
        for (int i = d.count; i >= 1 && !f.index; --i) numericMatch(d, i, c, f);
    } else if ((c < d[d.count] || c.size() > 1) && c > d[1]) {
        int pos = 0;
        if (halve(d, c, false, pos)) {
            f = Found{pos, true, false, 0, {}};
        } else if (c.size() > 1) {
            bool seenPrefix = false;
            for (int i = pos; i >= 1 && !f.index; --i) {
                const bool prefix = d.rest(i, c) >= 0;
                if (!prefix && seenPrefix) break;
                seenPrefix = seenPrefix || prefix;
                numericMatch(d, i, c, f);
            }
            for (int i = pos; i >= 1 && !f.index; --i) textMatch(d, i, c, f);
        }
    } else if (d[1] == c) {
        f = Found{1, true, false, 0, {}};
    } else if (d[d.count] == c) {
        f = Found{d.count, true, false, 0, {}};
    }
    // An exact code whose definition needs a number: an equal code before it
    // without one takes its place, else nothing matches.
    if (f.exact && d.hash[static_cast<size_t>(f.index)] > 0) {
        const int from = f.index;
        f = Found{};
        for (int i = from - 1; i >= 1 && d[i] == c; --i)
            if (d.hash[static_cast<size_t>(i)] == 0) {
                f = Found{i, true, false, 0, {}};
                break;
            }
    }
    return f;
}

Found findPoint(const Defs& d, const std::string& c, bool sorted) {
    Found f;
    if (d.count <= 0) return f;
    if (!sorted) {
        for (int i = 1; i <= d.count && !f.index; ++i)
            if (d.use[static_cast<size_t>(i)] && d[i] == c) f = Found{i, true, false, 0, {}};
    } else if ((c > d[1] && c < d[d.count]) || c.size() > 1) {
        int pos = 0;
        if (halve(d, c, true, pos)) {
            f = Found{pos, true, true, 0, {}};
        } else if (c.size() > 1) {
            for (int i = pos; i >= 1 && !f.index; --i) numericMatch(d, i, c, f);
            for (int i = pos; i >= 1 && !f.index; --i) textMatch(d, i, c, f);
        }
    } else if (d[1] == c) {
        f = Found{1, true, false, 0, {}};
    } else if (d[d.count] == c) {
        f = Found{d.count, true, false, 0, {}};
    }
    return f;
}

}  // namespace

void lookupFeatureCode(std::string_view code, const FeatFile::LineFeatureDefTable& lines, int lineCount,
                       const FeatFile::PointFeatureDefTable& points, int pointCount, bool sorted,
                       FeatureCodeMatch& result, const CadCodeResolver* cad) {
    result = FeatureCodeMatch{};
    const std::string c = normal(code);
    if (cad && c.size() > 4 && c.compare(0, 4, "CAD_") == 0) {
        int32_t point = 0;
        bool isLine = false;
        if (cad->resolve(c, point, isLine)) {
            if (isLine) result.lineIndex = CadLineIndex;
            else result.pointIndex = point;
            result.suffix = c;
            return;
        }
    }
    const Defs lineDefs(lines, lineCount);
    const Found line = findLine(lineDefs, c, sorted);
    if (line.index) {
        result.lineIndex = line.index;
        result.stringNo = line.number;
        result.suffix = line.tail;
    } else if (lineDefs.count > 0 && (c == "REC" || c == "SQR")) {
        result.lineIndex = c == "REC" ? -1 : -2;
    }
    const Found point = findPoint(Defs(points, pointCount), c, sorted);
    if (point.index) {
        result.pointIndex = point.index;
        // A suffix match sets its number or tail; the halving search's equal
        // code empties the tail; the other equal-code matches leave both.
        if (point.halved) result.suffix.clear();
        else if (!point.exact && point.tail.empty()) result.stringNo = point.number;
        else if (!point.exact) result.suffix = point.tail;
        if (result.suffix.empty() && result.lineIndex > 0) result.lineIndex = 0;
    } else if (c == "DUM") {
        result.pointIndex = DummyMarker;
    } else if (c == "CIRCLE") {
        result.pointIndex = CircleMarker;
    }
}

}  // namespace feature_Render
