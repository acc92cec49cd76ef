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

// Moves items 1..count into the order of their group numbers (numbered in
// the order of first appearance), keeping the order inside a group.
template <class T>
void placeByGroup(kvr::PagedArray<T>& items, int32_t count, const std::vector<int32_t>& group, int32_t groups) {
    std::vector<int32_t> start(static_cast<size_t>(groups) + 1, 0);
    for (int32_t i = 1; i <= count; ++i) ++start[static_cast<size_t>(group[static_cast<size_t>(i)]) + 1];
    for (int32_t g = 1; g <= groups; ++g) start[static_cast<size_t>(g)] += start[static_cast<size_t>(g) - 1];
    std::vector<T> flat(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i) {
        int32_t& at = start[static_cast<size_t>(group[static_cast<size_t>(i)])];
        flat[static_cast<size_t>(++at)] = std::move(items[i]);
    }
    for (int32_t i = 1; i <= count; ++i) items[i] = std::move(flat[static_cast<size_t>(i)]);
}

template <class T, class KeyOf>
void group(kvr::PagedArray<T>& items, int32_t count, const char* title, KeyOf keyOf) {
    Errors::StepRunner run(title);
    std::vector<int32_t> groupOf;
    int32_t groups = 0;
    if (!run.step([&] {
            if (count > 0 && count >= items.capacity()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
            std::unordered_map<std::string, int32_t> byKey;
            groupOf.assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
            std::string key;
            for (int32_t i = 1; i <= count; ++i) {
                keyOf(items[i], key);
                const auto [it, added] = byKey.try_emplace(key, groups);
                if (added) ++groups;
                groupOf[static_cast<size_t>(i)] = it->second;
            }
        }))
        return;
    run.step([&] { placeByGroup(items, count, groupOf, groups); });
}

void appendKey(std::string& key, int32_t a, int32_t b, const std::string& suffix) {
    key = std::to_string(a);
    key += '|';
    key += std::to_string(b);
    key += '|';
    key += upperText(suffix);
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
    if (lo >= hi) return;
    const size_t span = static_cast<size_t>(int64_t(hi) - lo) + 1;
    if (span > size_t(high - low + 1) * 4 + 1024) {
        // Keys far apart: a stable sort by key does what counting would.
        std::vector<std::pair<int32_t, int32_t>> order;
        order.reserve(size_t(high - low + 1));
        for (int32_t i = low; i <= high; ++i) order.emplace_back(items[i].DefIndex, i);
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<PointFeatureItem> tmp;
        tmp.reserve(order.size());
        for (auto& o : order) tmp.push_back(std::move(items[o.second]));
        for (int32_t i = low; i <= high; ++i) items[i] = std::move(tmp[size_t(i - low)]);
        return;
    }
    std::vector<int32_t> start(span + 1, 0);
    for (int32_t i = low; i <= high; ++i) ++start[size_t(items[i].DefIndex - lo) + 1];
    for (size_t k = 1; k <= span; ++k) start[k] += start[k - 1];
    std::vector<PointFeatureItem> tmp(size_t(high - low + 1));
    for (int32_t i = low; i <= high; ++i) tmp[size_t(start[size_t(items[i].DefIndex - lo)]++)] = std::move(items[i]);
    for (int32_t i = low; i <= high; ++i) items[i] = std::move(tmp[size_t(i - low)]);
}

void GroupPointFeatures(kvr::PagedArray<PointFeatureItem>& items, int32_t count) {
    group(items, count, "Grouping point features", [](const PointFeatureItem& it, std::string& key) {
        appendKey(key, it.DefIndex > 0 ? it.DefIndex : it.LineDefIndex, it.StringNo, it.Suffix);
    });
}

void GroupLineFeatures(kvr::PagedArray<LineFeatureItem>& items, int32_t count) {
    group(items, count, "Grouping line features",
          [](const LineFeatureItem& it, std::string& key) { appendKey(key, it.DefIndex, it.StringNo, it.Suffix); });
}

}  // namespace feature_Render
