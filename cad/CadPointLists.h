#pragma once
// The X, Y and Z lists of a CAD entity record in one block of memory: each
// list has its own length, the three share one capacity, so a record's
// points cost one allocation and the record holds one pointer. A record
// that never wrote a list reads each as the single slot 0 (value 0) and
// holds no block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace kvr::cad {

// A read-only run of values (a view: valid while its lists are unchanged).
class CadValues {
public:
    using value_type = double;
    using const_iterator = const double*;
    using iterator = const double*;
    CadValues() = default;
    CadValues(const double* p, size_t n) : p_(p), n_(n) {}
    const double* data() const { return p_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    double operator[](size_t i) const { return p_[i]; }
    double at(size_t i) const {
        if (i >= n_) throw std::out_of_range("point list index out of range");
        return p_[i];
    }
    const double* begin() const { return p_; }
    const double* end() const { return p_ + n_; }
    std::vector<double> vector() const { return std::vector<double>(p_, p_ + n_); }
    operator std::vector<double>() const { return vector(); }
    friend bool operator==(const CadValues& a, const CadValues& b) {
        return a.n_ == b.n_ && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const CadValues& a, const std::vector<double>& b) {
        return a.n_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend std::ostream& operator<<(std::ostream& o, const CadValues& v) {
        o << '{';
        for (size_t i = 0; i < v.n_; ++i) o << (i ? ", " : "") << v.p_[i];
        return o << '}';
    }

private:
    const double* p_ = nullptr;
    size_t n_ = 0;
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
        if (!b_) return {zero(), 1};
        return {b_->values() + size_t(k) * b_->cap, b_->n[k]};
    }
    double* edit(int k) {
        held();
        return b_->values() + size_t(k) * b_->cap;
    }
    uint32_t size(int k) const { return b_ ? b_->n[k] : 1; }
    // List k becomes these values.
    void set(int k, const std::vector<double>& v) {
        held();
        reserve(v.size());
        if (!v.empty()) std::memcpy(edit(k), v.data(), v.size() * sizeof(double));
        b_->n[k] = uint32_t(v.size());
    }
    // Every list n zeros.
    void assignAll(size_t n) {
        if (!b_ || b_->cap < n) {
            std::free(b_);
            b_ = make(n);
        }
        std::memset(b_->values(), 0, 3 * b_->cap * sizeof(double));
        b_->n[0] = b_->n[1] = b_->n[2] = uint32_t(n);
    }
    // Every list resized to n, values past a list's old end zero.
    void resizeAll(size_t n) {
        held();
        reserve(n);
        for (int k = 0; k < 3; ++k) {
            double* v = edit(k);
            if (n > b_->n[k]) std::fill(v + b_->n[k], v + n, 0.0);
            b_->n[k] = uint32_t(n);
        }
    }

private:
    struct Block {
        uint32_t n[3];
        uint32_t cap;
        double* values() { return reinterpret_cast<double*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(double) == 0);
    static const double* zero() {
        static const double z = 0;
        return &z;
    }
    static Block* make(size_t cap) {
        cap = std::max<size_t>(cap, 1);
        auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + 3 * cap * sizeof(double)));
        if (!b) throw std::bad_alloc();
        b->cap = uint32_t(cap);
        b->n[0] = b->n[1] = b->n[2] = 0;
        return b;
    }
    static Block* copyOf(const Block* o) {
        if (!o) return nullptr;
        const size_t bytes = sizeof(Block) + 3 * size_t(o->cap) * sizeof(double);
        auto* b = static_cast<Block*>(std::malloc(bytes));
        if (!b) throw std::bad_alloc();
        std::memcpy(b, o, bytes);
        return b;
    }
    // A block holding the fresh lists (each the single slot 0).
    void held() {
        if (b_) return;
        b_ = make(1);
        b_->n[0] = b_->n[1] = b_->n[2] = 1;
        b_->values()[0] = b_->values()[1] = b_->values()[2] = 0;
    }
    // Room for n values in every list, the values kept.
    void reserve(size_t n) {
        if (n <= b_->cap) return;
        Block* nb = make(std::max<size_t>(n, size_t(b_->cap) * 2));
        for (int k = 0; k < 3; ++k) {
            nb->n[k] = b_->n[k];
            std::memcpy(nb->values() + size_t(k) * nb->cap, b_->values() + size_t(k) * b_->cap,
                        b_->n[k] * sizeof(double));
        }
        std::free(b_);
        b_ = nb;
    }

    Block* b_ = nullptr;
};

}  // namespace kvr::cad
