#pragma once
// The paged layout of every large point, triangle and feature array: element n
// (counted from 1, element 0 holds no data) lies at slot n mod 100 of page
// n div 100, slot first and page last. Storage is contiguous, so element n of
// a one-value array is simply entry n, and a three-value array keeps the three
// values of element n side by side at entries 3n to 3n + 2. Growth is by whole pages and keeps the
// contents; capacity grows geometrically underneath so that filling a large
// array one page at a time stays linear.
#include <cstdint>
#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "RtError.h"

namespace kvr {

inline constexpr int32_t PageSize = 100;

// Page that holds element n.
inline int32_t pageOf(int64_t n) { return static_cast<int32_t>(n / PageSize); }

// Storage whose elements are left as they come (default-initialised) when
// made without a value: the paged arrays pass a value wherever they clear,
// and only redimForOverwrite leaves plain numbers unwritten, for a filler
// that writes every element it uses before reading it.
template <class T>
struct ForOverwriteAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = ForOverwriteAllocator<U>;
    };
    ForOverwriteAllocator() = default;
    template <class U>
    ForOverwriteAllocator(const ForOverwriteAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
class PagedArray {
public:
    // A fresh array is (0 to 99, 0 to 0).
    PagedArray() : data_(PageSize, T{}) {}
    explicit PagedArray(int32_t lastPage) { redim(lastPage); }

    int32_t lastPage() const { return static_cast<int32_t>(data_.size() / PageSize) - 1; }
    // Number of addressable elements, 0 included: (lastPage + 1) * 100.
    int64_t capacity() const { return static_cast<int64_t>(data_.size()); }

    // Re-dimension to pages 0 to lastPage, discarding the contents.
    void redim(int32_t lastPage) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(lastPage + 1) * PageSize, T{});
    }
    // Re-dimension to pages 0 to lastPage, discarding the contents and
    // leaving the new elements of a plain number type unwritten: for a
    // filler that writes every element before it is read, and that costs no
    // clearing of memory it may never use.
    void redimForOverwrite(int32_t lastPage) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(lastPage + 1) * PageSize);
    }
    // Re-dimension keeping the contents of the pages that remain.
    void redimPreserve(int32_t lastPage) {
        const size_t want = static_cast<size_t>(lastPage + 1) * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want, T{});
    }
    // Grow (keeping contents) so that element n exists.
    void ensureElement(int64_t n) {
        if (n >= capacity()) redimPreserve(pageOf(n));
    }
    // As ensureElement, leaving the new elements of a plain number type
    // unwritten: for a filler that writes each element it appends before
    // anything reads it, and clears what it leaves unwritten with clearFrom.
    void ensureElementForOverwrite(int64_t n) {
        if (n < capacity()) return;
        const size_t want = static_cast<size_t>(pageOf(n) + 1) * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want);
    }
    // Clears elements n to the last.
    void clearFrom(int64_t n) {
        if (n < capacity()) std::fill(data_.begin() + static_cast<std::ptrdiff_t>(std::max<int64_t>(n, 0)), data_.end(), T{});
    }
    // Room for pages 0 to lastPage, as redimPreserve would make it, without
    // creating them: a filler that knows how far it will go creates each page
    // just before writing it instead of clearing the whole array first.
    void reservePages(int32_t lastPage) {
        const size_t want = static_cast<size_t>(lastPage + 1) * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
    }

    // Element n; raises subscript error 9 when n lies outside the pages.
    T& at(int64_t n) {
        if (n < 0 || n >= capacity()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    const T& at(int64_t n) const {
        if (n < 0 || n >= capacity()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    // Unchecked element access for loops whose bounds are already checked.
    T& operator[](int64_t n) { return data_[static_cast<size_t>(n)]; }
    const T& operator[](int64_t n) const { return data_[static_cast<size_t>(n)]; }

    // Access by (slot, page), as the paged subscripts give them.
    T& slot(int32_t slot, int32_t page) {
        if (slot < 0 || slot >= PageSize || page < 0 || page > lastPage()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(page) * PageSize + slot];
    }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::vector<T, ForOverwriteAllocator<T>> data_;
};

// A three-value-per-element paged array (triangle vertices, neighbours):
// (slot 0 to 99, column 1 to 3, page 0 to P).
template <class T>
class PagedArray3 {
public:
    PagedArray3() : data_(3 * PageSize, T{}) {}
    explicit PagedArray3(int32_t lastPage) { redim(lastPage); }

    int32_t lastPage() const { return static_cast<int32_t>(data_.size() / (3 * PageSize)) - 1; }
    int64_t capacity() const { return static_cast<int64_t>(data_.size() / 3); }

    void redim(int32_t lastPage) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(lastPage + 1) * 3 * PageSize, T{});
    }
    // As PagedArray::redimForOverwrite.
    void redimForOverwrite(int32_t lastPage) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(lastPage + 1) * 3 * PageSize);
    }
    void redimPreserve(int32_t lastPage) {
        const size_t want = static_cast<size_t>(lastPage + 1) * 3 * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want, T{});
    }
    void ensureElement(int64_t n) {
        if (n >= capacity()) redimPreserve(pageOf(n));
    }
    // As PagedArray::ensureElementForOverwrite and clearFrom.
    void ensureElementForOverwrite(int64_t n) {
        if (n < capacity()) return;
        const size_t want = static_cast<size_t>(pageOf(n) + 1) * 3 * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want);
    }
    void clearFrom(int64_t n) {
        if (n < capacity()) std::fill(data_.begin() + static_cast<std::ptrdiff_t>(3 * std::max<int64_t>(n, 0)), data_.end(), T{});
    }
    // Room for pages 0 to lastPage without creating them (see PagedArray).
    void reservePages(int32_t lastPage) {
        const size_t want = static_cast<size_t>(lastPage + 1) * 3 * PageSize;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
    }

    // Column 1 to 3 of element n; raises subscript error 9 outside the array.
    T& at(int64_t n, int col) {
        if (n < 0 || n >= capacity() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
        return (*this)(n, col);
    }
    const T& at(int64_t n, int col) const {
        if (n < 0 || n >= capacity() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
        return (*this)(n, col);
    }
    T& operator()(int64_t n, int col) { return data_[index(n, col)]; }
    const T& operator()(int64_t n, int col) const { return data_[index(n, col)]; }

    T& slot(int32_t slot, int col, int32_t page) {
        if (slot < 0 || slot >= PageSize || col < 1 || col > 3 || page < 0 || page > lastPage())
            rt::raise(rt::SubscriptOutOfRange);
        return data_[index(static_cast<int64_t>(page) * PageSize + slot, col)];
    }

private:
    // The three values of an element lie side by side: what is read and
    // written together (a triangle's corners, its neighbours) shares a cache
    // line. Whole pages are still the unit of growth.
    static size_t index(int64_t n, int col) { return static_cast<size_t>(n) * 3 + static_cast<size_t>(col - 1); }
    std::vector<T, ForOverwriteAllocator<T>> data_;
};

}  // namespace kvr
