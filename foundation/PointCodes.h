#pragma once
// The code texts of a model's points held compactly: each distinct text once,
// and per point the number of its text (4 bytes a point, where a
// std::string per point takes 32). Survey codes repeat ("TP", "EP", "KB"),
// so a million points hold a few hundred texts. The store is made once from
// the loader's array and then only read; it answers each element as the
// array did, element 0 and the unused elements of the last page included.
//
// PointCodesView reads either form, so that a reader of per-point code texts
// takes the loader's array and the model's store alike.
#include <cstdint>
#include <string>
#include <vector>

#include "PagedArray.h"

namespace kvr {

class PointCodes {
public:
    // Distinct texts shared through the lookup; past that many, a text that
    // differs from the element before it is kept on its own, so that a model
    // of all-different texts costs what it did as an array and the lookup
    // stays bounded.
    static constexpr size_t SharedLimit = 65536;

    // No elements.
    PointCodes() = default;
    // Elements 0 to the array's capacity - 1, and at least 0 to minimumCount - 1
    // (empty beyond the array).
    explicit PointCodes(const PagedArray<std::string>& texts, int64_t minimumCount = 0);

    // Number of elements, 0 included.
    int64_t capacity() const { return static_cast<int64_t>(index_.size()); }
    // Element n; raises subscript error 9 outside 0 to capacity - 1.
    const std::string& at(int64_t n) const {
        if (n < 0 || n >= capacity()) rt::raise(rt::SubscriptOutOfRange);
        return texts_[index_[static_cast<size_t>(n)]];
    }
    // Unchecked, for loops whose bounds are already checked.
    const std::string& operator[](int64_t n) const { return texts_[index_[static_cast<size_t>(n)]]; }

    // Number of texts held (the empty text included).
    size_t textCount() const { return texts_.size(); }

private:
    std::vector<uint32_t> index_;
    std::vector<std::string> texts_;  // texts_[0] is the empty text
};

// A read-only view of per-point code texts as either form holds them. It
// refers to the form it was made from, which must outlive it.
class PointCodesView {
public:
    PointCodesView(const PagedArray<std::string>& texts) : plain_(&texts) {}
    PointCodesView(const PointCodes& codes) : shared_(&codes) {}

    int64_t capacity() const { return plain_ ? plain_->capacity() : shared_->capacity(); }
    const std::string& at(int64_t n) const { return plain_ ? plain_->at(n) : shared_->at(n); }
    const std::string& operator[](int64_t n) const { return plain_ ? (*plain_)[n] : (*shared_)[n]; }

private:
    const PagedArray<std::string>* plain_ = nullptr;
    const PointCodes* shared_ = nullptr;
};

}  // namespace kvr
