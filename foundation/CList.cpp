#include "CList.h"

#include "RtError.h"
#include "mxtutils.h"

kvr::Value CList::item(int32_t index) const {
    const int64_t slot = index < 0 ? int64_t(length_) + index : int64_t(index);
    if (slot < 0 || slot >= Size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return items_[static_cast<size_t>(slot)];
}

void CList::setItem(int32_t index, kvr::Value value) {
    if (index >= Size()) {
        int64_t size = Size();
        while (index >= size) size *= 2;
        if (size > INT32_MAX) kvr::rt::raise(kvr::rt::Overflow);
        items_.resize(static_cast<size_t>(size));
    }
    if (index < 0) {
        const int64_t slot = int64_t(length_) + index;
        if (slot < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        items_[static_cast<size_t>(slot)] = std::move(value);
        return;
    }
    items_[static_cast<size_t>(index)] = std::move(value);
    if (index >= length_ - 1) length_ = index + 1;
}

std::string CList::itemText(int32_t index) const { return mxtutils::valueToText(item(index)); }

std::string CList::str() const {
    if (length_ == 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    std::string text = "[";
    for (int32_t i = 0; i < length_ - 1; ++i) text += itemText(i) + ", ";
    return text + itemText(length_ - 1) + "]";
}

CList& CList::Add(kvr::Value value) {
    setItem(length_, std::move(value));
    return *this;
}

CList& CList::insert(int32_t index, const std::vector<kvr::Value>& values) {
    if (values.empty()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const int32_t upper = static_cast<int32_t>(values.size()) - 1;
    if (index < 0) index = index + length_ + 1;
    // Move the tail up, last item first, then fill the gap.
    for (int32_t k = length_ - 1; k >= index; --k) setItem(k + upper + 1, item(k));
    for (int32_t j = 0; j <= upper; ++j) setItem(index + j, values[static_cast<size_t>(j)]);
    return *this;
}

kvr::Value CList::removeLast() {
    kvr::Value last = item(length_ - 1);
    setItem(length_ - 1, kvr::Value::nothing());
    --length_;
    return last;
}
