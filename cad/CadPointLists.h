#pragma once
// The X, Y and Z lists of a CAD entity record in one block of memory: each
// list has its own length, the three share one capacity, so a record's
// points cost one allocation and the record holds one pointer. A record
// that never wrote a list reads each as the single slot 0 (value 0) and
// holds no block.
//
// A list holds only the values written up to its last written slot: the
// slots past it (the room converters leave after the last point) read 0 and
// take no memory, so a line of two points keeps three slots a list, not the
// thirteen its lists are long.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace kvr::cad {

// A read-only run of values (a view: valid while its lists are unchanged):
// `stored` values held, the rest of its size reading 0.
class CadValues {
public:
    using value_type = double;
    // Valid, like a pointer into the lists, while they are unchanged (not
    // only while this view lives).
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = double;
        using difference_type = std::ptrdiff_t;
        using pointer = const double*;
        using reference = double;
        const_iterator() = default;
        const_iterator(const double* p, size_t stored, size_t i) : p_(p), s_(stored), i_(i) {}
        double operator*() const { return i_ < s_ ? p_[i_] : 0.0; }
        double operator[](difference_type k) const { return *(*this + k); }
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
        const double* p_ = nullptr;
        size_t s_ = 0, i_ = 0;
    };
    using iterator = const_iterator;
    CadValues() = default;
    CadValues(const double* p, size_t n) : p_(p), s_(n), n_(n) {}
    CadValues(const double* p, size_t stored, size_t n) : p_(p), s_(std::min(stored, n)), n_(n) {}
    // The values held (the first stored() of the run).
    const double* data() const { return p_; }
    size_t stored() const { return s_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    double operator[](size_t i) const { return i < s_ ? p_[i] : 0.0; }
    double at(size_t i) const {
        if (i >= n_) throw std::out_of_range("point list index out of range");
        return (*this)[i];
    }
    const_iterator begin() const { return {p_, s_, 0}; }
    const_iterator end() const { return {p_, s_, n_}; }
    std::vector<double> vector() const {
        std::vector<double> v(n_, 0.0);
        if (s_) std::memcpy(v.data(), p_, s_ * sizeof(double));
        return v;
    }
    operator std::vector<double>() const { return vector(); }
    friend bool operator==(const CadValues& a, const CadValues& b) {
        if (a.n_ != b.n_) return false;
        for (size_t i = 0; i < a.n_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    friend bool operator==(const CadValues& a, const std::vector<double>& b) {
        if (a.n_ != b.size()) return false;
        for (size_t i = 0; i < a.n_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    friend std::ostream& operator<<(std::ostream& o, const CadValues& v) {
        o << '{';
        for (size_t i = 0; i < v.n_; ++i) o << (i ? ", " : "") << v[i];
        return o << '}';
    }

private:
    const double* p_ = nullptr;
    size_t s_ = 0, n_ = 0;
};

class CadPointLists {
public:
    CadPointLists() = default;
    CadPointLists(const CadPointLists& o) : b_(copyOf(o.b_)) {}
    CadPointLists(CadPointLists&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    CadPointLists& operator=(const CadPointLists& o) {
        if (this != &o) {
            Block* n = copyOf(o.b_);
            std::free(b_);
            b_ = n;
        }
        return *this;
    }
    CadPointLists& operator=(CadPointLists&& o) noexcept {
        std::swap(b_, o.b_);
        return *this;
    }
    ~CadPointLists() { std::free(b_); }

    // List 0 (X), 1 (Y) or 2 (Z).
    CadValues list(int k) const {
        if (!b_) return {nullptr, 0, 1};
        return {b_->values() + size_t(k) * b_->cap, b_->s[k], b_->n[k]};
    }
    // List k's values, every slot held (for writing any of them).
    double* edit(int k) {
        held();
        hold(k, b_->n[k]);
        return b_->values() + size_t(k) * b_->cap;
    }
    // Slot i of list k becomes v; a slot past the list's end is never read,
    // so nothing is kept for it.
    void put(int k, size_t i, double v) {
        held();
        if (i >= b_->n[k]) return;
        if (i >= b_->s[k]) hold(k, i + 1);
        b_->values()[size_t(k) * b_->cap + i] = v;
    }
    uint32_t size(int k) const { return b_ ? b_->n[k] : 1; }
    // List k becomes these values.
    void set(int k, const std::vector<double>& v) {
        held();
        reserve(v.size());
        if (!v.empty()) std::memcpy(b_->values() + size_t(k) * b_->cap, v.data(), v.size() * sizeof(double));
        b_->n[k] = b_->s[k] = uint32_t(v.size());
    }
    // Every list n zeros; room held for `room` values a list (the slots
    // written next).
    void assignAll(size_t n, size_t room = 1) {
        if (!b_ || b_->cap < room) {
            std::free(b_);
            b_ = make(std::min(std::max<size_t>(room, 1), std::max<size_t>(n, 1)));
        }
        for (int k = 0; k < 3; ++k) b_->n[k] = uint32_t(n), b_->s[k] = 0;
    }
    // Every list resized to n, values past a list's old end zero.
    void resizeAll(size_t n) {
        held();
        for (int k = 0; k < 3; ++k) {
            b_->n[k] = uint32_t(n);
            b_->s[k] = std::min(b_->s[k], uint32_t(n));
        }
    }

private:
    // n: each list's size; s: the values it holds (the rest read 0).
    struct Block {
        uint32_t n[3];
        uint32_t s[3];
        uint32_t cap;
        uint32_t unused;
        double* values() { return reinterpret_cast<double*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(double) == 0);
    static Block* make(size_t cap) {
        cap = std::max<size_t>(cap, 1);
        auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + 3 * cap * sizeof(double)));
        if (!b) throw std::bad_alloc();
        b->cap = uint32_t(cap);
        b->unused = 0;
        for (int k = 0; k < 3; ++k) b->n[k] = b->s[k] = 0;
        return b;
    }
    static Block* copyOf(const Block* o) {
        if (!o) return nullptr;
        Block* b = make(std::max({o->s[0], o->s[1], o->s[2], 1u}));
        for (int k = 0; k < 3; ++k) {
            b->n[k] = o->n[k];
            b->s[k] = o->s[k];
            std::memcpy(b->values() + size_t(k) * b->cap, const_cast<Block*>(o)->values() + size_t(k) * o->cap,
                        o->s[k] * sizeof(double));
        }
        return b;
    }
    // A block holding the fresh lists (each the single slot 0).
    void held() {
        if (b_) return;
        b_ = make(1);
        for (int k = 0; k < 3; ++k) b_->n[k] = 1;
    }
    // List k holds its first m values (the new ones 0).
    void hold(int k, size_t m) {
        if (m <= b_->s[k]) return;
        if (m > b_->cap) reserve(std::max<size_t>(m, size_t(b_->cap) * 2));
        double* v = b_->values() + size_t(k) * b_->cap;
        std::fill(v + b_->s[k], v + m, 0.0);
        b_->s[k] = uint32_t(m);
    }
    // Room for n values in every list, the values kept.
    void reserve(size_t n) {
        if (n <= b_->cap) return;
        Block* nb = make(n);
        for (int k = 0; k < 3; ++k) {
            nb->n[k] = b_->n[k];
            nb->s[k] = b_->s[k];
            std::memcpy(nb->values() + size_t(k) * nb->cap, b_->values() + size_t(k) * b_->cap,
                        b_->s[k] * sizeof(double));
        }
        std::free(b_);
        b_ = nb;
    }

    Block* b_ = nullptr;
};

}  // namespace kvr::cad
