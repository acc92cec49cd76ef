#pragma once
// A keyed table of records: keys compared exactly, records kept in the order
// their keys were first added, one record per key. Lookups are hashed; a
// removal keeps the order of the rest.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lib_CADLayers {

template <class T>
class KeyedTable {
public:
    using Item = std::pair<std::string, T>;

    T* find(const std::string& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const T* find(const std::string& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void reserve(size_t n) {
        items_.reserve(n);
        index_.reserve(n);
    }
    // Adds a default record under a key not yet held (the caller checks).
    T& add(const std::string& key) {
        index_.emplace(key, items_.size());
        items_.emplace_back(key, T{});
        return items_.back().second;
    }
    // Adds the record when the key is new; a held key keeps its first record.
    // True when it was added.
    bool addFirst(const std::string& key, T record) {
        const auto [it, added] = index_.try_emplace(key, items_.size());
        if (added) items_.emplace_back(key, std::move(record));
        return added;
    }
    // Replaces the record under `key`, or adds it at the end.
    void put(const std::string& key, T record) {
        const auto [it, added] = index_.try_emplace(key, items_.size());
        if (added) items_.emplace_back(key, std::move(record));
        else items_[it->second].second = std::move(record);
    }
    // Removes every item the predicate (key, record) holds for; the others keep their order.
    template <class Pred>
    size_t removeIf(Pred pred) {
        std::vector<Item> kept;
        kept.reserve(items_.size());
        for (Item& item : items_)
            if (!pred(item.first, item.second)) kept.push_back(std::move(item));
        const size_t removed = items_.size() - kept.size();
        if (removed) {
            items_ = std::move(kept);
            index_.clear();
            for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
        }
        return removed;
    }
    bool remove(const std::string& key) {
        if (!contains(key)) return false;
        return removeIf([&](const std::string& k, const T&) { return k == key; }) != 0;
    }
    const std::vector<Item>& items() const { return items_; }
    bool operator==(const KeyedTable& o) const { return items_ == o.items_; }

private:
    std::vector<Item> items_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Lib_CADLayers
