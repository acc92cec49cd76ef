/*
 * Reorders paged arrays of point and line feature items in place. Both the sort by definition and
 * the grouping first compute a permutation, a vector from whose entry k names the item that goes
 * to slot k. applyOrder then moves the records along the cycles of that permutation. Grouping
 * numbers each key when it first appears and then counting-sorts by that number, which keeps
 * members in their order.
 */
#include "FeatureItemOrder.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Errors.h"
#include "Interaction.h"

namespace feature_Render {

namespace {

// Puts the items low.. into a new order: position low + k receives the item
// that stood at from[k]. Each record moves once, following the cycles of
// the order, with one spare record.
template <class T>
void applyOrder(kvr::PagedArray<T>& items, int32_t low, std::vector<int32_t>& from) {
    const int32_t n = static_cast<int32_t>(from.size());
    for (int32_t start = 0; start < n; ++start) {
        // Slots already in place, or already written by an earlier cycle (marked -1), are skipped;
        // from must be a permutation of low..low+n-1.
        if (from[size_t(start)] == low + start || from[size_t(start)] < 0) continue;
        T spare = std::move(items[low + start]);
        int32_t at = start;
        for (;;) {
            const int32_t src = from[size_t(at)] - low;
            from[size_t(at)] = -1;
            // Example, with low 1 and from {3,1,2}: slot 1 takes item 3, then slot 3 takes item 2,
            // and the cycle closes when slot 2 takes the spare, the old item 1.
            if (src == start) {
                items[low + at] = std::move(spare);
                break;
            }
            items[low + at] = std::move(items[low + src]);
            at = src;
        }
    }
}

struct GroupKey {
    int32_t a = 0, b = 0;
    std::string suffix;  // upper case
    bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
        return std::hash<std::string>()(k.suffix) ^ (size_t(uint32_t(k.a)) * 0x9E3779B97F4A7C15ull) ^
               (size_t(uint32_t(k.b)) << 17);
    }
};

// Groups in the order of their first member, members in their order: the
// key of each item (a, b and its suffix, letter case ignored) names its group.
template <class T, class KeyOf>
void group(kvr::PagedArray<T>& items, int32_t count, const char* title, KeyOf keyOf) {
    Errors::StepRunner run(title);
    std::vector<int32_t> groupOf;
    int32_t groups = 0;
    if (!run.step([&] {
            // Items 1..count must lie inside the paged array.
            if (count > 0 && count >= items.capacity()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
            std::unordered_map<GroupKey, int32_t, GroupKeyHash> byKey;
            groupOf.assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
            GroupKey key, last;
            int32_t lastGroup = -1;
            for (int32_t i = 1; i <= count; ++i) {
                keyOf(items[i], key.a, key.b);
                const std::string& suffix = items[i].Suffix;
                // Neighbours mostly share a key: no look-up for them.
                if (lastGroup >= 0 && key.a == last.a && key.b == last.b && sameTextIgnoringCase(suffix, last.suffix)) {
                    groupOf[size_t(i)] = lastGroup;
                    continue;
                }
                key.suffix = upperText(suffix);
                const auto [it, added] = byKey.try_emplace(key, groups);
                if (added) ++groups;
                groupOf[size_t(i)] = lastGroup = it->second;
                last = key;
            }
        }))
        return;
    run.step([&] {
        std::vector<int32_t> start(static_cast<size_t>(groups) + 1, 0);
        for (int32_t i = 1; i <= count; ++i) ++start[size_t(groupOf[size_t(i)]) + 1];
        for (int32_t g = 1; g <= groups; ++g) start[size_t(g)] += start[size_t(g) - 1];
        std::vector<int32_t> from(size_t(std::max(count, 0)));
        // Example, with groups 0, 1, 0: start becomes {0,2,3}, so from is {1,3,2} and item 3 moves
        // up right behind item 1.
        for (int32_t i = 1; i <= count; ++i) from[size_t(start[size_t(groupOf[size_t(i)])]++)] = i;
        applyOrder(items, 1, from);
    });
}

}  // namespace

void SortFeatureItems(kvr::PagedArray<PointFeatureItem>& items, int32_t low, int32_t high) {
    kvr::ui::HourglassCursor busy;
    if (low > high) std::swap(low, high);
    if (low < 0 || high >= items.capacity()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    int32_t lo = 32700, hi = -32700;
    for (int32_t i = low; i <= high; ++i) {
        lo = std::min(lo, items[i].DefIndex);
        hi = std::max(hi, items[i].DefIndex);
    }
    // This also returns when the range holds a single item.
    if (lo >= hi) return;
    const size_t n = size_t(high - low + 1);
    std::vector<int32_t> from(n);
    const size_t span = static_cast<size_t>(int64_t(hi) - lo) + 1;
    // Counting needs one bucket per key in the span. With 10 items keyed 1 and 100000, the span
    // exceeds 4·10 + 1024, so the stable sort is used instead.
    if (span > n * 4 + 1024) {
        // Keys far apart: a stable sort by key does what counting would.
        for (size_t k = 0; k < n; ++k) from[k] = low + int32_t(k);
        std::stable_sort(from.begin(), from.end(), [&](int32_t a, int32_t b) { return items[a].DefIndex < items[b].DefIndex; });
    } else {
        std::vector<int32_t> start(span + 1, 0);
        for (int32_t i = low; i <= high; ++i) ++start[size_t(items[i].DefIndex - lo) + 1];
        for (size_t k = 1; k <= span; ++k) start[k] += start[k - 1];
        // Each item takes the next free slot of its key's bucket, so items with equal keys keep
        // their order.
        for (int32_t i = low; i <= high; ++i) from[size_t(start[size_t(items[i].DefIndex - lo)]++)] = i;
    }
    applyOrder(items, low, from);
}

void GroupPointFeatures(kvr::PagedArray<PointFeatureItem>& items, int32_t count) {
    group(items, count, "Grouping point features", [](const PointFeatureItem& it, int32_t& a, int32_t& b) {
        // A point item without a definition of its own is grouped by its line definition. Given
        // the same StringNo and suffix, it therefore shares a group with point items whose
        // DefIndex equals that number.
        a = it.DefIndex > 0 ? it.DefIndex : it.LineDefIndex;
        b = it.StringNo;
    });
}

void GroupLineFeatures(kvr::PagedArray<LineFeatureItem>& items, int32_t count) {
    group(items, count, "Grouping line features", [](const LineFeatureItem& it, int32_t& a, int32_t& b) {
        a = it.DefIndex;
        b = it.StringNo;
    });
}

}  // namespace feature_Render
