#include "KeyedCollection.h"

#include "RtError.h"
#include "RtText.h"

void KeyedCollection::Add(kvr::Value item, std::string_view key) {
    std::string folded = key.empty() ? std::string() : kvr::rt::LCase(key);
    if (!folded.empty()) {
        if (index_.count(folded)) kvr::rt::raise(457, "This key is already associated with an element of this collection");
        index_.emplace(folded, items_.size());
    }
    items_.push_back(std::move(item));
    keys_.push_back(std::move(folded));
}

const kvr::Value& KeyedCollection::Item(std::string_view key) const {
    const auto it = index_.find(kvr::rt::LCase(key));
    if (key.empty() || it == index_.end()) kvr::rt::raise(kvr::rt::InvalidCall);
    return items_[it->second];
}

const kvr::Value& KeyedCollection::Item(int32_t position) const {
    if (position < 1 || position > Count()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return items_[static_cast<size_t>(position - 1)];
}

bool KeyedCollection::hasKey(std::string_view key) const {
    return !key.empty() && index_.count(kvr::rt::LCase(key)) != 0;
}

void KeyedCollection::Remove(std::string_view key) {
    const auto it = index_.find(kvr::rt::LCase(key));
    if (key.empty() || it == index_.end()) kvr::rt::raise(kvr::rt::InvalidCall);
    const size_t at = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_)
        if (i > at) --i;
}

void KeyedCollection::clear() {
    items_.clear();
    keys_.clear();
    index_.clear();
}
