#pragma once
// A keyed collection of untyped values: items in the order added, each with
// an optional key; keys compare without regard to letter case. Fetching under
// a key it does not hold raises invalid call (5); by a position outside 1 to
// Count, subscript out of range (9); adding a key twice raises 457.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ObjectValue.h"

class KeyedCollection {
public:
    void Add(kvr::Value item, std::string_view key = {});
    // The item under the key.
    const kvr::Value& Item(std::string_view key) const;
    // The item at a position counted from 1.
    const kvr::Value& Item(int32_t position) const;
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool hasKey(std::string_view key) const;
    void Remove(std::string_view key);
    void clear();

private:
    std::vector<kvr::Value> items_;
    std::vector<std::string> keys_;  // folded key per item, empty for none
    std::unordered_map<std::string, size_t> index_;
};
