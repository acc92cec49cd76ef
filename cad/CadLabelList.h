#pragma once
// The labels of converted CAD points, one per point slot, read and written
// as strings. The labels are kept in one block of text with a span per slot,
// and a slot given the same text as the last one written, or its start,
// reads it from there (the points of one entity carry one label, the first
// with "/ST" after it), so that a label costs no allocation of its own.
//
// The spot-height readers fill a plain list of strings: handed one (the
// conversion to std::vector<std::string>&), the list keeps its labels there
// from then on, until it is filled afresh with assign.
#include <algorithm>
#include <cstddef>
#include <compare>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Lib_DWGImport {

// Grows v to n elements (never shrinks it), the new ones all-zero bytes,
// copied from a block of zeros: a copy is a vectorised move where the fill
// of a resize is a loop of single stores. T is trivially copyable and all
// zero bytes are its zero value.
template <class T>
void growWithZeros(std::vector<T>& v, size_t n) {
    static_assert(std::is_trivially_copyable_v<T>);
    static const T zeros[256] = {};
    if (n <= v.size()) return;
    if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
    while (v.size() < n) {
        const size_t k = std::min(n - v.size(), std::size(zeros));
        v.insert(v.end(), zeros, zeros + k);
    }
}

class CadLabelList {
public:
    // One slot: reads as its text, takes a new one by assignment.
    class Ref {
    public:
        Ref(CadLabelList* list, size_t i) : list_(list), i_(i) {}
        Ref(const Ref&) = default;
        Ref& operator=(std::string_view text) {
            list_->set(i_, text);
            return *this;
        }
        Ref& operator=(const std::string& text) { return *this = std::string_view(text); }
        Ref& operator=(const char* text) { return *this = std::string_view(text); }
        Ref& operator=(const Ref& o) {
            // Copied out first: the text may lie in the block that grows.
            return *this = std::string(o.view());
        }
        std::string_view view() const { return list_->view(i_); }
        std::string str() const { return std::string(view()); }
        operator std::string() const { return str(); }
        size_t size() const { return view().size(); }
        bool empty() const { return view().empty(); }
        template <class... A>
        size_t find(A&&... a) const {
            return view().find(std::forward<A>(a)...);
        }
        friend bool operator==(const Ref& a, const Ref& b) { return a.view() == b.view(); }
        friend bool operator==(const Ref& a, std::string_view b) { return a.view() == b; }
        friend bool operator==(const Ref& a, const std::string& b) { return a.view() == b; }
        friend bool operator==(const Ref& a, const char* b) { return a.view() == b; }
        friend std::ostream& operator<<(std::ostream& o, const Ref& r) { return o << r.view(); }

    private:
        CadLabelList* list_;
        size_t i_;
    };

    // Reads the slots in order, each as a string.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        const_iterator() = default;
        const_iterator(const CadLabelList* list, size_t i) : list_(list), i_(i) {}
        std::string operator*() const { return std::string(list_->view(i_)); }
        std::string operator[](difference_type n) const { return std::string(list_->view(i_ + size_t(n))); }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {list_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {list_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += size_t(n), *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= size_t(n), *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const CadLabelList* list_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;
    using size_type = size_t;

    CadLabelList() = default;
    CadLabelList(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) push_back(t);
    }

    size_t size() const { return plain_ ? strings_.size() : spans_.size(); }
    bool empty() const { return size() == 0; }
    // To n slots: kept slots keep their text, new ones are empty.
    void resize(size_t n);
    void reserve(size_t n);
    // n slots of one text, in the compact form.
    void assign(size_t n, std::string_view text);
    void clear() { assign(0, {}); }
    void push_back(std::string_view text);

    std::string_view view(size_t i) const;
    void set(size_t i, std::string_view text);
    // Slots first to first + count - 1 given `text`.
    void fill(size_t first, size_t count, std::string_view text);
    // Slot `to` given the text of slot `from`.
    void copySlot(size_t to, size_t from);
    // Slot first given `text`, and the slots after it up to first + count - 1
    // its first `plain` characters (a line's "/ST" label, then its plain one).
    void setRun(size_t first, size_t count, std::string_view text, size_t plain);

private:
    // A run of `text_`, or (length Long) the entry `offset` of `long_`.
    struct Span {
        uint64_t offset : 40;
        uint64_t length : 24;
    };

public:
    // A label written once (see write) for slots to take whole, or its stem
    // alone (the text before its ending). Taken until the next write.
    class Written {
        Span whole_{0, 0}, stem_{0, 0};
        friend class CadLabelList;
    };
    // Writes the label (its blanks already made "_" where wanted), whose
    // first `stem` characters are its stem. The same text as the last one
    // written, or its start, is read from there. The label must not view
    // this list's own texts.
    Written write(std::string_view label, size_t stem);
    // Room for a label of up to n characters, written there by the caller
    // and kept by take (the first `length` characters, the first `stem` of
    // them its stem) as write keeps it. Nothing else may come between.
    char* labelRoom(size_t n) {
        if (plain_) used_ = 0, long_.clear(), last_ = {0, 0};
        return text_.size() - used_ >= n ? text_.data() + used_ : room(n);
    }
    Written take(size_t length, size_t stem) {
        Written w;
        if (last_.length >= length && last_.length != Long && sameText(text_.data() + last_.offset, length)) {
            w.whole_ = {last_.offset, length};
        } else {
            w.whole_ = last_ = {used_, length};
            used_ += length;
        }
        w.stem_ = {w.whole_.offset, stem};
        return w;
    }
    // Slot i given the written label, whole or its stem alone.
    void put(size_t i, const Written& label, bool whole) {
        if (plain_) strings_[i].assign(view(whole ? label.whole_ : label.stem_));
        else spans_[i] = whole ? label.whole_ : label.stem_;
    }
    // Slot first given the whole label, the slots after it up to
    // first + count - 1 its stem (a line's points).
    void putRun(size_t first, size_t count, const Written& label) {
        if (count == 0) return;
        if (plain_) return putRunPlain(first, count, label);
        Span* const s = spans_.data() + first;
        s[0] = label.whole_;
        for (size_t k = 1; k < count; ++k) s[k] = label.stem_;
    }

    Ref operator[](size_t i) { return {this, i}; }
    const Ref operator[](size_t i) const { return {const_cast<CadLabelList*>(this), i}; }
    Ref at(size_t i);
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The labels as a plain list of strings, which holds them from now on.
    operator std::vector<std::string>&();

    friend bool operator==(const CadLabelList& a, const CadLabelList& b);

private:
    static constexpr uint64_t Long = (uint64_t(1) << 24) - 1;
    Span spanOf(std::string_view text);
    void putRunPlain(size_t first, size_t count, const Written& label);
    // Room for n more characters after the texts held.
    char* room(size_t n);
    // Whether the n characters at `held` are those at the end of the block.
    bool sameText(const char* held, size_t n) const {
        const char* made = text_.data() + used_;
        if (n < 8 || n > 32) return std::memcmp(held, made, n) == 0;
        // Words that cover the text, told apart without a call.
        const auto word = [](const char* p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        uint64_t differ = (word(held) ^ word(made)) | (word(held + n - 8) ^ word(made + n - 8));
        if (n > 16) differ |= word(held + 8) ^ word(made + 8);
        if (n > 24) differ |= word(held + 16) ^ word(made + 16);
        return differ == 0;
    }
    std::string_view view(Span s) const {
        return s.length == Long ? std::string_view(long_[s.offset]) : std::string_view(text_).substr(s.offset, s.length);
    }

    bool plain_ = false;
    std::vector<std::string> strings_;  // the labels while plain_
    std::vector<Span> spans_;
    // The texts of the labels, the first used_ characters of the block
    // (while plain_, the label written last).
    std::string text_;
    size_t used_ = 0;
    std::vector<std::string> long_;
    Span last_{0, 0};  // the text last added to the block
};

}  // namespace Lib_DWGImport
