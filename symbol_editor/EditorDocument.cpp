#include "EditorDocument.h"

#include <algorithm>

#include "RtText.h"

namespace symbol_editor {

void EditorDocument::makeEmpty() {
    names.clear();
    kinds.clear();
    firstStroke.assign(51, 0);
    strokeCount.assign(51, 0);
    strokeX1.assign(501, 0.0);
    strokeY1.assign(501, 0.0);
    strokeX2.assign(501, 0.0);
    strokeY2.assign(501, 0.0);
    tailFeature = -1;
    shownFeature = -1;
}

void EditorDocument::resizeStore(size_t slots) {
    strokeX1.resize(slots, 0.0);
    strokeY1.resize(slots, 0.0);
    strokeX2.resize(slots, 0.0);
    strokeY2.resize(slots, 0.0);
}

void EditorDocument::resizeEntryArrays(size_t n) {
    firstStroke.resize(n, 0);
    strokeCount.resize(n, 0);
}

std::vector<Stroke> EditorDocument::strokesOf(int i) const {
    std::vector<Stroke> out;
    if (i < 0 || i >= entryCount()) return out;
    const int32_t first = firstStroke[size_t(i)];
    const int32_t n = strokeCount[size_t(i)];
    out.reserve(size_t(std::max(0, n)));
    for (int32_t s = first; s < first + n && s < storeSize(); ++s)
        out.push_back({strokeX1[size_t(s)], strokeY1[size_t(s)], strokeX2[size_t(s)], strokeY2[size_t(s)]});
    return out;
}

int32_t EditorDocument::nextFreeSlot() const {
    if (tailFeature < 0 || tailFeature >= entryCount()) return 0;
    return firstStroke[size_t(tailFeature)] + strokeCount[size_t(tailFeature)];
}

void EditorDocument::ensureSlot(int32_t slot, int32_t extra) {
    if (slot >= storeSize()) resizeStore(size_t(slot) + size_t(extra) + 1);
}

int EditorDocument::appendEntry(const std::string& name, int kind, int32_t first) {
    names.push_back(name);
    kinds.push_back(kind);
    const int k = entryCount() - 1;
    if (size_t(k) + 1 >= firstStroke.size()) resizeEntryArrays(size_t(k) + 21);
    firstStroke[size_t(k)] = first;
    strokeCount[size_t(k)] = 0;
    tailFeature = k;
    return k;
}

void EditorDocument::storeRows(int p, const std::vector<RowValues>& rows, bool lineKind) {
    if (p < 0) return;
    if (size_t(p) >= firstStroke.size()) resizeEntryArrays(size_t(p) + 21);
    const auto n = static_cast<int32_t>(rows.size());
    if (n > strokeCount[size_t(p)] && p != tailFeature) {
        firstStroke[size_t(p)] = nextFreeSlot();
        if (n > 0) ensureSlot(firstStroke[size_t(p)] + n - 1, 100);
        tailFeature = p;
    }
    strokeCount[size_t(p)] = n;
    int32_t s = firstStroke[size_t(p)];
    for (const RowValues& r : rows) {
        // The tail growing in place: exactly the slot needed.
        ensureSlot(s, 0);
        strokeX1[size_t(s)] = double(r.x1) * 1.0;
        strokeY1[size_t(s)] = double(r.y1) * 1.0;
        strokeX2[size_t(s)] = double(r.x2) * 1.0;
        strokeY2[size_t(s)] = double(r.y2) * 1.0;
        ++s;
    }
    if (p < entryCount()) kinds[size_t(p)] = lineKind ? LineStyleKind : PointSymbolKind;
}

void EditorDocument::copyRowsInto(int k, const std::vector<RowValues>& rows) {
    if (k < 0 || k >= entryCount()) return;
    int32_t s = firstStroke[size_t(k)];
    if (!rows.empty()) ensureSlot(s + int32_t(rows.size()) - 1, 100);
    for (const RowValues& r : rows) {
        strokeX1[size_t(s)] = r.x1;
        strokeY1[size_t(s)] = r.y1;
        strokeX2[size_t(s)] = r.x2;
        strokeY2[size_t(s)] = r.y2;
        ++s;
    }
    strokeCount[size_t(k)] = static_cast<int32_t>(rows.size());
}

bool EditorDocument::removeEntry(int d) {
    if (d < 0 || d >= entryCount()) return false;
    const bool wasTail = d == tailFeature;
    names.erase(names.begin() + d);
    kinds.erase(kinds.begin() + d);
    firstStroke.erase(firstStroke.begin() + d);
    strokeCount.erase(strokeCount.begin() + d);
    firstStroke.push_back(0);
    strokeCount.push_back(0);
    if (wasTail) {
        tailFeature = -1;
        int64_t end = -1;
        for (int i = 0; i < entryCount(); ++i) {
            const int64_t e = int64_t(firstStroke[size_t(i)]) + strokeCount[size_t(i)];
            if (e > end) end = e, tailFeature = i;
        }
    } else if (d < tailFeature) {
        --tailFeature;
    }
    if (shownFeature == d) shownFeature = -1;
    else if (shownFeature > d) --shownFeature;
    return true;
}

int EditorDocument::findEntry(const std::string& text) const {
    const std::string want = kvr::rt::LCase(kvr::rt::Trim(text));
    for (int i = 0; i < entryCount(); ++i)
        if (kvr::rt::LCase(kvr::rt::Trim(names[size_t(i)])) == want) return i;
    return -1;
}

bool EditorDocument::consistent() const {
    if (kinds.size() != names.size() || firstStroke.size() < names.size() || strokeCount.size() < names.size())
        return false;
    if (names.empty()) return tailFeature == -1;
    if (tailFeature < 0 || tailFeature >= entryCount()) return false;
    std::vector<std::pair<int64_t, int64_t>> ranges;
    int64_t lastEnd = -1;
    for (int i = 0; i < entryCount(); ++i) {
        const int64_t f = firstStroke[size_t(i)], n = strokeCount[size_t(i)];
        if (f < 0 || n < 0 || f + n > storeSize()) return false;
        if (n > 0) ranges.emplace_back(f, f + n);
        lastEnd = std::max(lastEnd, f + n);
    }
    if (int64_t(firstStroke[size_t(tailFeature)]) + strokeCount[size_t(tailFeature)] != lastEnd) return false;
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) return false;
    return true;
}

}  // namespace symbol_editor
