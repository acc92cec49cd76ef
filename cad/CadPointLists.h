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
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "PoisonedRoom.h"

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

// Memory for the point lists of many records, cut from large chunks in
// turn: one allocation per chunk in place of one per record. A reader hands
// it to the records it builds; it is held by a count of its holders (each
// record with lists cut from it, and whoever hands it out) and freed whole
// when the last one lets go, so a record moved elsewhere keeps its points.
// Like the records of one table, the records of one arena are used by one
// thread at a time (the count itself may be let go from any). Under the
// address sanitizer the room of a chunk that no piece holds is poisoned.
class CadPointArena {
public:
    // A new arena, held once by the caller.
    static CadPointArena* make() { return new CadPointArena; }
    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // `bytes` (a multiple of 8) of fresh memory, 8-aligned; `home` tells
    // owner() where the piece's arena is found from the piece (never 0).
    void* take(size_t bytes, uint32_t& home) {
        if (bytes > size_t(end_ - next_)) {
            if (bytes > LargestPiece) {
                Chunk* own = chunk(bytes, false);
                home = homeOf(own + 1, own);
                return own + 1;
            }
            chunk(std::max(bytes, nextChunk_), true);
            nextChunk_ = std::min(nextChunk_ * 2, LargestChunk);
        }
        void* p = next_;
        next_ += bytes;
        kvr::room::unpoison(p, bytes);
        home = homeOf(p, current_);
        return p;
    }
    // The arena of a piece it gave with this `home`.
    static CadPointArena* owner(const void* piece, uint32_t home) {
        return reinterpret_cast<const Chunk*>(static_cast<const char*>(piece) - size_t(home) * 8)->arena;
    }
    // The piece at p, `bytes` long, is no longer used: the last piece taken
    // is taken back, any other stays until the arena goes.
    void giveBack(void* p, size_t bytes) {
        kvr::room::poison(p, bytes);
        if (static_cast<char*>(p) + bytes == next_) next_ = static_cast<char*>(p);
    }
    // Whether the piece at p, `bytes` long, is the last taken.
    bool isLast(const void* p, size_t bytes) const { return static_cast<const char*>(p) + bytes == next_; }
    // Whether the last piece taken, at p and `bytes` long, grew (or shrank)
    // in place to `wanted` bytes. The bytes it shrank from are no longer
    // the piece's: what they hold is moved first.
    bool resizeLast(void* p, size_t bytes, size_t wanted) {
        char* c = static_cast<char*>(p);
        if (!isLast(c, bytes) || wanted > size_t(end_ - c)) return false;
        next_ = c + wanted;
        if (wanted > bytes)
            kvr::room::unpoison(c + bytes, wanted - bytes);
        else
            kvr::room::poison(c + wanted, bytes - wanted);
        return true;
    }
    CadPointArena(const CadPointArena&) = delete;
    CadPointArena& operator=(const CadPointArena&) = delete;

private:
    static constexpr size_t FirstChunk = size_t(4) << 10, LargestChunk = size_t(1) << 20;
    static constexpr size_t LargestPiece = LargestChunk / 4;
    // Each chunk starts with its header; a piece finds its arena there.
    struct Chunk {
        Chunk* prev;
        CadPointArena* arena;
    };
    static_assert(LargestChunk / 8 < UINT32_MAX);
    static uint32_t homeOf(const void* p, const Chunk* c) {
        return uint32_t((static_cast<const char*>(p) - reinterpret_cast<const char*>(c)) / 8);
    }
    CadPointArena() = default;
    ~CadPointArena() {
        while (chunks_) {
            Chunk* prev = chunks_->prev;
            kvr::room::unpoisonAll(chunks_);
            std::free(chunks_);
            chunks_ = prev;
        }
    }
    // A chunk of room for `bytes`: the current one (its room poisoned until
    // taken) when `current`, else a piece of its own.
    Chunk* chunk(size_t bytes, bool current) {
        auto* c = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + bytes));
        if (!c) throw std::bad_alloc();
        c->prev = chunks_;
        c->arena = this;
        chunks_ = c;
        if (current) {
            current_ = c;
            next_ = reinterpret_cast<char*>(c + 1);
            end_ = next_ + bytes;
            kvr::room::poison(next_, bytes);
        }
        return c;
    }
    std::atomic<size_t> refs_{1};
    Chunk* chunks_ = nullptr;
    Chunk* current_ = nullptr;  // the chunk next_ cuts from
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t nextChunk_ = FirstChunk;
};

// One holder's hold on an arena: copies hold it again.
class CadPointArenaRef {
public:
    CadPointArenaRef() : a_(CadPointArena::make()) {}
    explicit CadPointArenaRef(CadPointArena* a) : a_(a ? a : CadPointArena::make()) {
        if (a) a_->retain();
    }
    CadPointArenaRef(const CadPointArenaRef& o) : a_(o.a_) { a_->retain(); }
    CadPointArenaRef& operator=(const CadPointArenaRef& o) {
        o.a_->retain();
        a_->release();
        a_ = o.a_;
        return *this;
    }
    ~CadPointArenaRef() { a_->release(); }
    CadPointArena* get() const { return a_; }

private:
    CadPointArena* a_;
};

// The lists of one record. A record may be placed in an arena before it
// writes any list: its block is then cut from the arena. Every copy owns a
// block of its own (a record copied out of a table keeps its points when
// the table goes); a move hands the block over, arena and all.
class CadPointLists {
public:
    CadPointLists() = default;
    CadPointLists(const CadPointLists& o) : w_(word(copyOf(o.block()))) {}
    CadPointLists(CadPointLists&& o) noexcept : w_(o.w_) { o.w_ = 0; }
    CadPointLists& operator=(const CadPointLists& o) {
        if (this != &o) {
            Block* n = copyOf(o.block());
            let();
            w_ = word(n);
        }
        return *this;
    }
    CadPointLists& operator=(CadPointLists&& o) noexcept {
        std::swap(w_, o.w_);
        return *this;
    }
    ~CadPointLists() { let(); }

    // Lists written from now on are cut from `arena`; only for lists never
    // written (a record that holds lists keeps them where they are).
    void placeIn(CadPointArena* arena) {
        if (block() || !arena) return;
        arena->retain();
        let();
        w_ = reinterpret_cast<uintptr_t>(arena) | 1;
    }
    // The room past the values held is given back, when the block is the
    // last piece cut from its arena: the values move down first.
    void fit() {
        Block* b = block();
        if (!b || !b->home) return;
        const uint32_t need = std::max({b->s[0], b->s[1], b->s[2], 1u});
        CadPointArena* a = b->arena();
        if (need >= b->cap || !a->isLast(b, bytesOf(b->cap))) return;
        double* v = b->values();
        for (int k = 1; k < 3; ++k) moveDown(v + size_t(k) * need, v + size_t(k) * b->cap, b->s[k]);
        a->resizeLast(b, bytesOf(b->cap), bytesOf(need));
        b->cap = need;
    }

    // List 0 (X), 1 (Y) or 2 (Z).
    CadValues list(int k) const {
        const Block* b = block();
        if (!b) return {nullptr, 0, 1};
        return {b->values() + size_t(k) * b->cap, b->s[k], b->n[k]};
    }
    // List k's values, every slot held (for writing any of them).
    double* edit(int k) {
        Block* b = held();
        hold(k, b->n[k]);
        return block()->values() + size_t(k) * block()->cap;
    }
    // Slot i of list k becomes v; a slot past the list's end is never read,
    // so nothing is kept for it.
    void put(int k, size_t i, double v) {
        Block* b = held();
        if (i >= b->n[k]) return;
        if (i >= b->s[k]) hold(k, i + 1);
        b = block();
        b->values()[size_t(k) * b->cap + i] = v;
    }
    // Slots from, from + 1, ... of list k become xyz[k], xyz[3 + k], ...
    // (count points of three values each): what put() gives slot by slot,
    // the room grown once. Slots at or past a list's size are not kept.
    void putPoints(size_t from, const double* xyz, size_t count) {
        Block* b = held();
        // Lists of one size holding as many values (a record's points as
        // converters write them): each list is treated alike, once.
        if (b->n[0] == b->n[1] && b->n[1] == b->n[2] && b->s[0] == b->s[1] && b->s[1] == b->s[2]) {
            const size_t to = std::min(from + count, size_t(b->n[0]));
            if (to <= from) return;
            if (to > b->cap) {
                reserve(std::max(to, size_t(b->cap) * 2));
                b = block();
            }
            double* x = b->values();
            double* y = x + b->cap;
            double* z = y + b->cap;
            const size_t held = b->s[0];
            if (held + 1 == from)
                x[held] = y[held] = z[held] = 0.0;
            else if (held < from)
                for (double* v : {x, y, z}) std::fill(v + held, v + from, 0.0);
            const uint32_t s = uint32_t(std::max(held, to));
            b->s[0] = b->s[1] = b->s[2] = s;
            for (size_t i = from; i < to; ++i, xyz += 3) x[i] = xyz[0], y[i] = xyz[1], z[i] = xyz[2];
            return;
        }
        size_t to[3], most = 0;
        for (int k = 0; k < 3; ++k) {
            to[k] = std::min(from + count, size_t(b->n[k]));
            if (to[k] > from) most = std::max(most, to[k]);
        }
        if (most > b->cap) {
            reserve(std::max(most, size_t(b->cap) * 2));
            b = block();
        }
        double* v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = b->values() + size_t(k) * b->cap;
            if (to[k] <= from) continue;
            // The slots between those held and the first written read 0
            // (mostly the one slot 0, stored without a call).
            if (size_t(b->s[k]) + 1 == from)
                v[k][from - 1] = 0.0;
            else if (b->s[k] < from)
                std::fill(v[k] + b->s[k], v[k] + from, 0.0);
            b->s[k] = std::max(b->s[k], uint32_t(to[k]));
        }
        if (to[0] == to[1] && to[1] == to[2]) {
            // Every list takes every point: one pass.
            for (size_t i = from; i < to[0]; ++i, xyz += 3) v[0][i] = xyz[0], v[1][i] = xyz[1], v[2][i] = xyz[2];
            return;
        }
        for (int k = 0; k < 3; ++k) {
            const double* p = xyz + k;
            for (size_t i = from; i < to[k]; ++i, p += 3) v[k][i] = *p;
        }
    }
    uint32_t size(int k) const {
        const Block* b = block();
        return b ? b->n[k] : 1;
    }
    // List k becomes these values.
    void set(int k, const std::vector<double>& v) {
        held();
        reserve(v.size());
        Block* b = block();
        if (!v.empty()) std::memcpy(b->values() + size_t(k) * b->cap, v.data(), v.size() * sizeof(double));
        b->n[k] = b->s[k] = uint32_t(v.size());
    }
    // Every list n zeros; room held for `room` values a list (the slots
    // written next).
    void assignAll(size_t n, size_t room = 1) {
        Block* b = block();
        if (!b || b->cap < room) {
            b = newBlock(std::min(std::max<size_t>(room, 1), std::max<size_t>(n, 1)));
            w_ = word(b);
        }
        for (int k = 0; k < 3; ++k) b->n[k] = uint32_t(n), b->s[k] = 0;
    }
    // Every list resized to n, values past a list's old end zero.
    void resizeAll(size_t n) {
        Block* b = held();
        for (int k = 0; k < 3; ++k) {
            b->n[k] = uint32_t(n);
            b->s[k] = std::min(b->s[k], uint32_t(n));
        }
    }

private:
    // n: each list's size; s: the values it holds (the rest read 0); home:
    // where the arena the block was cut from is found (0: the block is an
    // allocation of its own).
    struct Block {
        uint32_t n[3];
        uint32_t s[3];
        uint32_t cap;
        uint32_t home;
        CadPointArena* arena() const { return home ? CadPointArena::owner(this, home) : nullptr; }
        double* values() { return reinterpret_cast<double*>(this + 1); }
        const double* values() const { return reinterpret_cast<const double*>(this + 1); }
    };
    static_assert(sizeof(Block) == 32);
    static_assert(sizeof(Block) % alignof(double) == 0);
    static size_t bytesOf(size_t cap) { return sizeof(Block) + 3 * cap * sizeof(double); }
    // n values from `from` to `to`, below it (the runs may overlap): a
    // record's few points moved without a call.
    static void moveDown(double* to, const double* from, size_t n) {
        if (n > 8) return (void)std::memmove(to, from, n * sizeof(double));
        for (size_t i = 0; i < n; ++i) {
            to[i] = from[i];
            asm("" ::: "memory");  // kept a loop, not made a call
        }
    }
    static uintptr_t word(Block* b) { return reinterpret_cast<uintptr_t>(b); }
    // The word: 0 (fresh lists), an arena with the low bit set (fresh lists
    // to be cut from it) or the block.
    Block* block() const { return (w_ & 1) ? nullptr : reinterpret_cast<Block*>(w_); }
    CadPointArena* arena() const {
        if (w_ & 1) return reinterpret_cast<CadPointArena*>(w_ & ~uintptr_t(1));
        return w_ ? block()->arena() : nullptr;
    }
    // A block with room for cap values a list, empty lists; one cut from an
    // arena holds it (unless `held`: the caller's hold passes to it).
    static Block* make(size_t cap, CadPointArena* arena, bool held = false) {
        cap = std::max<size_t>(cap, 1);
        Block* b;
        uint32_t home = 0;
        if (arena) {
            b = static_cast<Block*>(arena->take(bytesOf(cap), home));
            if (!held) arena->retain();
        } else {
            b = static_cast<Block*>(std::malloc(bytesOf(cap)));
            if (!b) throw std::bad_alloc();
        }
        b->cap = uint32_t(cap);
        b->home = home;
        for (int k = 0; k < 3; ++k) b->n[k] = b->s[k] = 0;
        return b;
    }
    static void drop(Block* b) {
        if (!b->home) return std::free(b);
        CadPointArena* a = b->arena();
        a->giveBack(b, bytesOf(b->cap));
        a->release();
    }
    // Lets go of the block or the arena held (the word then stale).
    void let() {
        if (w_ & 1)
            arena()->release();
        else if (w_)
            drop(block());
    }
    static Block* copyOf(const Block* o) {
        if (!o) return nullptr;
        Block* b = make(std::max({o->s[0], o->s[1], o->s[2], 1u}), nullptr);
        for (int k = 0; k < 3; ++k) {
            b->n[k] = o->n[k];
            b->s[k] = o->s[k];
            std::memcpy(b->values() + size_t(k) * b->cap, o->values() + size_t(k) * o->cap, o->s[k] * sizeof(double));
        }
        return b;
    }
    // The block, made with the fresh lists (each the single slot 0) when
    // none is held yet.
    Block* held() {
        if (Block* b = block()) return b;
        Block* b = newBlock(1);
        w_ = word(b);
        for (int k = 0; k < 3; ++k) b->n[k] = 1;
        return b;
    }
    // A new block of `cap` in place of what the word holds, which is let
    // go of; the hold of lists placed in an arena and not yet written
    // passes to their first block.
    Block* newBlock(size_t cap) {
        if (w_ & 1) return make(cap, arena(), true);
        Block* b = make(cap, arena());
        let();
        return b;
    }
    // List k holds its first m values (the new ones 0).
    void hold(int k, size_t m) {
        Block* b = block();
        if (m <= b->s[k]) return;
        if (m > b->cap) reserve(std::max<size_t>(m, size_t(b->cap) * 2));
        b = block();
        double* v = b->values() + size_t(k) * b->cap;
        std::fill(v + b->s[k], v + m, 0.0);
        b->s[k] = uint32_t(m);
    }
    // Room for n values in every list, the values kept. The last piece cut
    // from an arena grows where it is.
    void reserve(size_t n) {
        Block* b = block();
        if (n <= b->cap) return;
        if (b->home && b->arena()->resizeLast(b, bytesOf(b->cap), bytesOf(n))) {
            double* v = b->values();
            for (int k = 2; k >= 1; --k) std::memmove(v + size_t(k) * n, v + size_t(k) * b->cap, b->s[k] * sizeof(double));
            b->cap = uint32_t(n);
            return;
        }
        Block* nb = make(n, b->arena());
        for (int k = 0; k < 3; ++k) {
            nb->n[k] = b->n[k];
            nb->s[k] = b->s[k];
            std::memcpy(nb->values() + size_t(k) * nb->cap, b->values() + size_t(k) * b->cap, b->s[k] * sizeof(double));
        }
        drop(b);
        w_ = word(nb);
    }

    uintptr_t w_ = 0;
};

}  // namespace kvr::cad
