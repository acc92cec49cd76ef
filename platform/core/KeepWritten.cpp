#include "KeepWritten.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "AtomicWrite.h"
#include "PathLayer.h"

namespace kvr::io {

namespace {

struct Lines {
    std::vector<std::string_view> text;
    bool crlf = true;
    bool lastTerminated = true;
};

Lines splitLines(std::string_view s) {
    Lines l;
    bool first = true;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find('\n', pos);
        const bool terminated = end != std::string_view::npos;
        if (!terminated) end = s.size();
        std::string_view line = s.substr(pos, end - pos);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        if (first && terminated) l.crlf = cr;
        first = false;
        l.text.push_back(line);
        l.lastTerminated = terminated;
        pos = end + 1;
    }
    return l;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void appendField(std::string_view f, std::string& key) {
    f = trim(f);
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') {
        f = f.substr(1, f.size() - 2);
        key.append(f);
        return;
    }
    if (!f.empty()) {
        const char* b = f.data();
        const char* e = b + f.size();
        if (*b == '+') ++b;
        double v = 0;
        const auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc() && r.ptr == e && b != e && std::isfinite(v)) {
            char buf[40];
            const auto w = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
            key.push_back('\x01');  // a number, whatever text it came as
            key.append(buf, w.ptr);
            return;
        }
    }
    key.append(f);
}

bool passive(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == ';';
}

// Longest common subsequence of two sequences of ids (Myers), as pairs of
// matched indices in order. Gives up (false) when the differences are too
// many to find in reasonable time.
bool commonRun(const std::vector<int>& a, const std::vector<int>& b, std::vector<std::pair<size_t, size_t>>& out) {
    size_t lo = 0;
    while (lo < a.size() && lo < b.size() && a[lo] == b[lo]) {
        out.emplace_back(lo, lo);
        ++lo;
    }
    size_t ea = a.size(), eb = b.size();
    std::vector<std::pair<size_t, size_t>> tail;
    while (ea > lo && eb > lo && a[ea - 1] == b[eb - 1]) tail.emplace_back(--ea, --eb);
    const long n = long(ea - lo), m = long(eb - lo);
    if (n > 0 && m > 0) {
        const long maxD = n + m;
        const long limit = std::min<long>(maxD, std::max<long>(64, 10'000'000 / (n + m)));
        const long off = maxD + 1;
        std::vector<long> v(size_t(2 * maxD + 3), 0);
        std::vector<std::vector<long>> trace;
        long found = -1;
        for (long d = 0; d <= limit && found < 0; ++d) {
            trace.emplace_back(v.begin() + (off - d - 1 > 0 ? off - d - 1 : 0),
                               v.begin() + std::min<long>(long(v.size()), off + d + 2));
            for (long k = -d; k <= d; k += 2) {
                long x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)]))
                             ? v[size_t(off + k + 1)]
                             : v[size_t(off + k - 1)] + 1;
                long y = x - k;
                while (x < n && y < m && a[lo + size_t(x)] == b[lo + size_t(y)]) ++x, ++y;
                v[size_t(off + k)] = x;
                if (x >= n && y >= m) {
                    found = d;
                    break;
                }
            }
        }
        if (found < 0) return false;
        // Walk back through the saved frontiers.
        std::vector<std::pair<size_t, size_t>> mid;
        long x = n, y = m;
        for (long d = found; d > 0; --d) {
            const std::vector<long>& pv = trace[size_t(d)];
            const long base = off - d - 1 > 0 ? off - d - 1 : 0;
            auto at = [&](long k) { return pv[size_t(off + k - base)]; };
            const long k = x - y;
            const long prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
            const long prevX = at(prevK);
            const long prevY = prevX - prevK;
            while (x > prevX && y > prevY) mid.emplace_back(lo + size_t(--x), lo + size_t(--y));
            x = prevX;
            y = prevY;
        }
        while (x > 0 && y > 0) mid.emplace_back(lo + size_t(--x), lo + size_t(--y));
        out.insert(out.end(), mid.rbegin(), mid.rend());
    }
    out.insert(out.end(), tail.rbegin(), tail.rend());
    return true;
}

}  // namespace

std::string lineValueKey(std::string_view line) {
    std::string key;
    line = trim(line);
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"') quoted = !quoted;
        if (i == line.size() || (!quoted && (line[i] == ',' || line[i] == '='))) {
            appendField(line.substr(start, i - start), key);
            if (i < line.size()) key.push_back(line[i]);
            start = i + 1;
        }
    }
    return key;
}

std::string keepWrittenLines(std::string_view before, std::string_view after) {
    if (before.empty() || before == after) return std::string(after);
    const Lines old = splitLines(before);
    const Lines fresh = splitLines(after);
    std::unordered_map<std::string, int> ids;
    auto idsOf = [&](const Lines& l) {
        std::vector<int> out;
        out.reserve(l.text.size());
        for (std::string_view t : l.text) out.push_back(ids.emplace(lineValueKey(t), int(ids.size())).first->second);
        return out;
    };
    const std::vector<int> a = idsOf(old), b = idsOf(fresh);
    std::vector<std::pair<size_t, size_t>> match;
    if (!commonRun(a, b, match)) return std::string(after);

    const std::string eol = old.crlf ? "\r\n" : "\n";
    std::string out;
    out.reserve(after.size() + after.size() / 8);
    bool endsWithOldLast = false;
    size_t i = 0, j = 0;
    auto emit = [&](std::string_view t) {
        out.append(t);
        out += eol;
    };
    // Old lines up to `ei` that were not matched: only blanks and comments stay.
    auto oldUpTo = [&](size_t ei) {
        for (; i < ei; ++i)
            if (passive(old.text[i])) emit(old.text[i]);
    };
    // New lines up to `ej`: a blank line before a line the old file had is left out.
    auto freshUpTo = [&](size_t ej, bool nextIsOld) {
        for (; j < ej; ++j) {
            if (trim(fresh.text[j]).empty()) {
                size_t k = j;
                while (k < ej && trim(fresh.text[k]).empty()) ++k;
                if (k == ej && nextIsOld) continue;
            }
            emit(fresh.text[j]);
        }
    };
    for (const auto& [mi, mj] : match) {
        oldUpTo(mi);
        freshUpTo(mj, true);
        emit(old.text[mi]);
        endsWithOldLast = mi + 1 == old.text.size();
        ++i;
        ++j;
    }
    const size_t tailStart = out.size();
    oldUpTo(old.text.size());
    freshUpTo(fresh.text.size(), false);
    if (out.size() != tailStart) endsWithOldLast = false;
    if (!old.lastTerminated && endsWithOldLast) out.resize(out.size() - eol.size());
    return out;
}

std::string keepWrittenLinesOf(const std::string& file, std::string_view after) {
    const auto found = kvr::path::resolveExisting(file);
    std::string before;
    if (!found || kvr::io::readWholeFile(*found, before) != 0) return std::string(after);
    return keepWrittenLines(before, after);
}

}  // namespace kvr::io
