#pragma once
// The text lines of a CAD entity record as a read-only run: `count` lines,
// of which only the first ones held have text; the rest read empty and take
// no memory (a text of one line in lists of eleven slots holds two).
#include <cstddef>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvr::cad {

class CadTextLines {
public:
    using value_type = std::string;
    // Valid, like a pointer into the lines, while they are unchanged (not
    // only while this run lives).
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;
        const_iterator() = default;
        const_iterator(const std::vector<std::string>* held, size_t i) : h_(held), i_(i) {}
        const std::string& operator*() const { return line(*h_, i_); }
        const std::string* operator->() const { return &line(*h_, i_); }
        const std::string& operator[](difference_type k) const { return line(*h_, size_t(difference_type(i_) + k)); }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type k) { i_ = size_t(difference_type(i_) + k); return *this; }
        const_iterator& operator-=(difference_type k) { i_ = size_t(difference_type(i_) - k); return *this; }
        friend const_iterator operator+(const_iterator a, difference_type k) { return a += k; }
        friend const_iterator operator+(difference_type k, const_iterator a) { return a += k; }
        friend const_iterator operator-(const_iterator a, difference_type k) { return a -= k; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const std::vector<std::string>* h_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;

    // A fresh record's lines: the one empty slot 0.
    CadTextLines() : held_(&none()), n_(1) {}
    CadTextLines(const std::vector<std::string>& held, size_t count) : held_(&held), n_(count) {}

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const std::string& operator[](size_t i) const { return line(*held_, i); }
    const std::string& at(size_t i) const {
        if (i >= n_) throw std::out_of_range("text line index out of range");
        return (*this)[i];
    }
    const_iterator begin() const { return {held_, 0}; }
    const_iterator end() const { return {held_, n_}; }
    std::vector<std::string> vector() const {
        std::vector<std::string> v(n_);
        for (size_t i = 0; i < n_ && i < held_->size(); ++i) v[i] = (*held_)[i];
        return v;
    }
    operator std::vector<std::string>() const { return vector(); }
    friend bool operator==(const CadTextLines& a, const std::vector<std::string>& b) {
        if (a.n_ != b.size()) return false;
        for (size_t i = 0; i < a.n_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    friend bool operator==(const CadTextLines& a, const CadTextLines& b) {
        if (a.n_ != b.n_) return false;
        for (size_t i = 0; i < a.n_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    friend std::ostream& operator<<(std::ostream& o, const CadTextLines& t) {
        o << '{';
        for (size_t i = 0; i < t.n_; ++i) o << (i ? ", \"" : "\"") << t[i] << '"';
        return o << '}';
    }

private:
    static const std::string& line(const std::vector<std::string>& held, size_t i) {
        static const std::string blank;
        return i < held.size() ? held[i] : blank;
    }
    static const std::vector<std::string>& none() {
        static const std::vector<std::string> n;
        return n;
    }
    const std::vector<std::string>* held_;
    size_t n_;
};

}  // namespace kvr::cad
