#pragma once
// A keyed table of records: keys compared exactly, records kept in the order
// their keys were first added, one record per key. Lookups are hashed; a
// removal keeps the order of the rest.
//
// Each key is held once, with its record; the hash index holds only record
// numbers (open addressing, at most half full), so adding a record makes no
// second copy of its key and no allocation of its own. Beside the numbers a
// byte per slot holds a few bits of its key's hash: a new key is told from
// the held ones by these bytes alone, which stay in the cache. The key type
// reads as a std::string_view (std::string by default; a compact one where a
// table holds very many short keys); the hash of its text may be chosen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Lib_CADLayers {

template <class T, class Key = std::string, class Hash = std::hash<std::string_view>>
class KeyedTable {
public:
    using Item = std::pair<Key, T>;

    T* find(const std::string& key) {
        const uint32_t n = held(key);
        return n ? &items_[n - 1].second : nullptr;
    }
    const T* find(const std::string& key) const {
        const uint32_t n = held(key);
        return n ? &items_[n - 1].second : nullptr;
    }
    bool contains(const std::string& key) const { return held(key) != 0; }
    size_t size() const { return items_.size(); }
    size_t capacity() const { return items_.capacity(); }
    bool empty() const { return items_.empty(); }
    void reserve(size_t n) {
        items_.reserve(n);
        room(n);
    }
    // Adds a default record under a key not yet held (the caller checks).
    T& add(const std::string& key) {
        room(items_.size() + 1);
        const uint64_t h = hashOf(key);
        const size_t i = probe(key, h);
        if (!marks_[i]) fill(i, h, items_.size() + 1);
        items_.emplace_back(key, T{});
        return items_.back().second;
    }
    // Adds the record when the key is new; a held key keeps its first record.
    // True when it was added.
    bool addFirst(const std::string& key, T record) {
        room(items_.size() + 1);
        const uint64_t h = hashOf(key);
        const size_t i = probe(key, h);
        if (marks_[i]) return false;
        fill(i, h, items_.size() + 1);
        items_.emplace_back(key, std::move(record));
        return true;
    }
    // A record built in place at the end before its key is known: keepLast
    // files it under `key` (false, the record gone, when the key is held),
    // dropLast takes it away. Nothing else is added to the table between.
    T& startLast() {
        items_.emplace_back();
        return items_.back().second;
    }
    bool keepLast(Key key) {
        const uint64_t h = hashOf(key);
        return keepLastHashed(std::move(key), h);
    }
    void dropLast() { items_.pop_back(); }
    // keepLast with the key's hash (hashOf) given.
    bool keepLastHashed(Key key, uint64_t h) {
        const size_t n = items_.size();
        items_.back().first = std::move(key);
        room(n);  // a new index enters the last record when its key is new
        const size_t i = probe(items_.back().first, h);
        if (marks_[i] && slots_[i] != n) {
            items_.pop_back();
            return false;
        }
        fill(i, h, n);
        return true;
    }
    // The record under `key`, or a default one added at the end when the key
    // is new (the second member true), to be filled in place.
    std::pair<T*, bool> findOrAdd(const std::string& key) { return findOrAdd(key, hashOf(key)); }
    // The same with the key's hash (hashOf) given.
    std::pair<T*, bool> findOrAdd(const std::string& key, uint64_t h) {
        room(items_.size() + 1);
        const size_t i = probe(key, h);
        if (marks_[i]) return {&items_[slots_[i] - 1].second, false};
        fill(i, h, items_.size() + 1);
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        return {&items_.back().second, true};
    }
    // The record under `key` (its hash, hashOf, given); when the key is new,
    // the record `make()` returns is added at the end under it (the second
    // member true), built once in place of a default one filled after.
    template <class Make>
    std::pair<T*, bool> findOrMake(std::string_view key, uint64_t h, Make&& make) {
        room(items_.size() + 1);
        const size_t i = probe(key, h);
        if (marks_[i]) return {&items_[slots_[i] - 1].second, false};
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(make()));
        fill(i, h, items_.size());
        return {&items_.back().second, true};
    }
    // The same with the new key itself made by `makeKey()`, only when it is
    // new, before `make()` is called.
    template <class MakeKey, class Make>
    std::pair<T*, bool> findOrMakeKeyed(std::string_view key, uint64_t h, MakeKey&& makeKey, Make&& make) {
        room(items_.size() + 1);
        const size_t i = probe(key, h);
        if (marks_[i]) return {&items_[slots_[i] - 1].second, false};
        Key made = makeKey();
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(made)), std::forward_as_tuple(make()));
        fill(i, h, items_.size());
        return {&items_.back().second, true};
    }
    // Starts bringing the index slot of `key` into the cache, for a look-up or
    // an addition soon after; room for `more` records is made first, so that
    // the addition finds the slot where it was fetched.
    void prefetch(std::string_view key, size_t more = 1) { prefetchHashed(hashOf(key), more); }
    void prefetchHashed(uint64_t h, size_t more = 1) {
        room(items_.size() + more);
        __builtin_prefetch(&marks_[static_cast<size_t>(h) & (marks_.size() - 1)]);
    }
    static uint64_t hashOf(std::string_view key) { return Hash{}(key); }
    // Replaces the record under `key`, or adds it at the end.
    void put(const std::string& key, T record) {
        room(items_.size() + 1);
        const uint64_t h = hashOf(key);
        const size_t i = probe(key, h);
        if (marks_[i]) {
            items_[slots_[i] - 1].second = std::move(record);
            return;
        }
        fill(i, h, items_.size() + 1);
        items_.emplace_back(key, std::move(record));
    }
    // Removes every item the predicate (key, record) holds for; the others keep their order.
    template <class Pred>
    size_t removeIf(Pred pred) {
        std::vector<Item> kept;
        kept.reserve(items_.size());
        for (Item& item : items_)
            if (!pred(item.first, item.second)) kept.push_back(std::move(item));
        const size_t removed = items_.size() - kept.size();
        // Every item has moved: the kept ones are the table now, also when
        // none was removed.
        items_ = std::move(kept);
        if (removed) reindex(marks_.size());
        return removed;
    }
    bool remove(const std::string& key) {
        if (!contains(key)) return false;
        return removeIf([&](const Key& k, const T&) { return k == key; }) != 0;
    }
    const std::vector<Item>& items() const { return items_; }
    bool operator==(const KeyedTable& o) const { return items_ == o.items_; }

private:
    // 0x80 and the top seven bits of the hash: a held slot's mark.
    static uint8_t markOf(uint64_t h) { return static_cast<uint8_t>(0x80 | (h >> 57)); }

    // The slot holding `key`, or the empty slot where it goes (marks_ not empty).
    size_t probe(std::string_view key, uint64_t h) const {
        const size_t mask = marks_.size() - 1;
        const uint8_t mark = markOf(h);
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const uint8_t m = marks_[i];
            if (!m || (m == mark && items_[slots_[i] - 1].first == key)) return i;
        }
    }
    void fill(size_t i, uint64_t h, size_t item) {
        marks_[i] = markOf(h);
        slots_[i] = static_cast<uint32_t>(item);
    }
    // The record number of `key` (0: not held).
    uint32_t held(std::string_view key) const {
        if (marks_.empty()) return 0;
        const size_t i = probe(key, hashOf(key));
        return marks_[i] ? slots_[i] : 0;
    }
    // Room for n records with the index at most half full.
    void room(size_t n) {
        if (n * 2 <= marks_.size()) return;
        size_t size = 16;
        while (size < n * 2) size *= 2;
        reindex(size);
    }
    void reindex(size_t size) {
        marks_.assign(size < 16 ? 16 : size, 0);
        slots_.assign(marks_.size(), 0);
        for (size_t j = 0; j < items_.size(); ++j) {
            const uint64_t h = hashOf(items_[j].first);
            const size_t i = probe(items_[j].first, h);
            if (!marks_[i]) fill(i, h, j + 1);
        }
    }

    std::vector<Item> items_;
    std::vector<uint8_t> marks_;    // 0: an empty slot
    std::vector<uint32_t> slots_;   // record numbers from 1, where marks_ is not 0
};

// A keyed table most of whose owners never fill: 8 bytes until a record is
// added, then a KeyedTable of its own. Reads as an empty table until then;
// copies are deep.
template <class T>
class RareKeyedTable {
public:
    using Table = KeyedTable<T>;
    using Item = typename Table::Item;
    RareKeyedTable() = default;
    RareKeyedTable(const RareKeyedTable& o) : t_(o.t_ ? std::make_unique<Table>(*o.t_) : nullptr) {}
    RareKeyedTable(RareKeyedTable&&) noexcept = default;
    RareKeyedTable(const Table& t) : t_(std::make_unique<Table>(t)) {}
    RareKeyedTable& operator=(const RareKeyedTable& o) {
        if (this != &o) t_ = o.t_ ? std::make_unique<Table>(*o.t_) : nullptr;
        return *this;
    }
    RareKeyedTable& operator=(RareKeyedTable&&) noexcept = default;

    const Table& table() const { return t_ ? *t_ : none(); }
    operator const Table&() const { return table(); }
    Table& edit() {
        if (!t_) t_ = std::make_unique<Table>();
        return *t_;
    }

    T* find(const std::string& key) { return t_ ? t_->find(key) : nullptr; }
    const T* find(const std::string& key) const { return t_ ? t_->find(key) : nullptr; }
    bool contains(const std::string& key) const { return t_ && t_->contains(key); }
    size_t size() const { return t_ ? t_->size() : 0; }
    size_t capacity() const { return t_ ? t_->capacity() : 0; }
    bool empty() const { return !t_ || t_->empty(); }
    void reserve(size_t n) { edit().reserve(n); }
    T& add(const std::string& key) { return edit().add(key); }
    bool addFirst(const std::string& key, T record) { return edit().addFirst(key, std::move(record)); }
    T& startLast() { return edit().startLast(); }
    bool keepLast(std::string key) { return edit().keepLast(std::move(key)); }
    void dropLast() { edit().dropLast(); }
    void put(const std::string& key, T record) { edit().put(key, std::move(record)); }
    template <class Pred>
    size_t removeIf(Pred pred) {
        return t_ ? t_->removeIf(pred) : 0;
    }
    bool remove(const std::string& key) { return t_ && t_->remove(key); }
    const std::vector<Item>& items() const { return table().items(); }
    bool operator==(const RareKeyedTable& o) const { return table() == o.table(); }
    bool operator==(const Table& o) const { return table() == o; }

private:
    static const Table& none() {
        static const Table blank;
        return blank;
    }
    std::unique_ptr<Table> t_;
};

}  // namespace Lib_CADLayers
