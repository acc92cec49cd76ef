#pragma once
// The text lines of a CAD entity record as a read-only run: `count` lines,
// of which only those held have text, in a row from a given line; the rest
// read empty and take no memory (a text of one line in lists of eleven
// slots holds one string).
#include <cstddef>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvr::cad {

class CadTextLines {
    // The lines held: `count` in a row from `lines`, the first of them line
    // `first`; every other line reads empty.
    struct Held {
        const std::string* lines = nullptr;
        size_t first = 0, count = 0;
        const std::string& line(size_t i) const {
            static const std::string blank;
            return i >= first && i - first < count ? lines[i - first] : blank;
        }
    };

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
        const_iterator(const Held& held, size_t i) : h_(held), i_(i) {}
        const std::string& operator*() const { return h_.line(i_); }
        const std::string* operator->() const { return &h_.line(i_); }
        const std::string& operator[](difference_type k) const { return h_.line(size_t(difference_type(i_) + k)); }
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
        Held h_;
        size_t i_ = 0;
    };
    using iterator = const_iterator;

    // A fresh record's lines: the one empty slot 0.
    CadTextLines() : n_(1) {}
    // The lines held from line 0.
    CadTextLines(const std::vector<std::string>& held, size_t count) : held_{held.data(), 0, held.size()}, n_(count) {}
    // `held` lines from `first` on, in a row from `lines`.
    CadTextLines(const std::string* lines, size_t first, size_t held, size_t count)
        : held_{lines, first, held}, n_(count) {}

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const std::string& operator[](size_t i) const { return held_.line(i); }
    const std::string& at(size_t i) const {
        if (i >= n_) throw std::out_of_range("text line index out of range");
        return (*this)[i];
    }
    const_iterator begin() const { return {held_, 0}; }
    const_iterator end() const { return {held_, n_}; }
    std::vector<std::string> vector() const {
        std::vector<std::string> v(n_);
        for (size_t i = held_.first; i < n_ && i - held_.first < held_.count; ++i) v[i] = held_.lines[i - held_.first];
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
    Held held_;
    size_t n_;
};

}  // namespace kvr::cad
