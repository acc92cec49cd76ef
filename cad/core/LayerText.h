#pragma once
// The texts of a CAD layer record (its key, name, linetype and description),
// 16 bytes each: the bytes (ended by a NUL) sit in a counted block. A layer
// table writes the texts of the lines it reads one after the other into
// blocks of its own (LayerTextArena), so reading a record allocates nothing
// of its own; a text copied or given from outside gets a block of its own,
// as a std::string would. A text reads as a std::string_view, and as a
// std::string where a caller needs one.
//
// A block counts the texts in it, so a record moved out of its table keeps
// its texts after the table has gone. The count is not atomic: the records
// of one table belong to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "PoisonedRoom.h"

namespace Lib_CADLayers {

class LayerText {
public:
    LayerText() noexcept = default;
    LayerText(std::string_view s) { own(s); }
    LayerText(const char* s) { own(s); }
    LayerText(const std::string& s) { own(s); }
    LayerText(const LayerText& o) { own(o.view()); }
    LayerText(LayerText&& o) noexcept : b_(o.b_), off_(o.off_), n_(o.n_) { o.b_ = nullptr, o.off_ = o.n_ = 0; }
    ~LayerText() { release(); }

    LayerText& operator=(const LayerText& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    LayerText& operator=(LayerText&& o) noexcept {
        if (this != &o) {
            release();
            b_ = o.b_, off_ = o.off_, n_ = o.n_;
            o.b_ = nullptr, o.off_ = o.n_ = 0;
        }
        return *this;
    }
    LayerText& operator=(std::string_view s) { return assign(s); }
    LayerText& operator=(const std::string& s) { return assign(s); }
    LayerText& operator=(const char* s) { return assign(s); }
    // Takes a copy of `s` (which may be a part of this text).
    LayerText& assign(std::string_view s) {
        LayerText t(s);
        return *this = std::move(t);
    }

    const char* data() const noexcept { return b_ ? reinterpret_cast<const char*>(b_ + 1) + off_ : ""; }
    const char* c_str() const noexcept { return data(); }
    size_t size() const noexcept { return n_; }
    size_t length() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + n_; }
    char operator[](size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[n_ - 1]; }
    std::string_view view() const noexcept { return {data(), n_}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    friend bool operator==(const LayerText& a, const LayerText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const LayerText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const LayerText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const LayerText& a, const char* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const LayerText& a, const LayerText& b) noexcept { return a.view() <=> b.view(); }
    friend std::string operator+(const LayerText& a, const LayerText& b) { return a.str().append(b.view()); }
    friend std::string operator+(const LayerText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string_view a, const LayerText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const LayerText& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const char* a, const LayerText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const LayerText& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(const std::string& a, const LayerText& b) { return std::string(a).append(b.view()); }
    friend std::ostream& operator<<(std::ostream& os, const LayerText& t);

private:
    friend class LayerTextArena;
    // The head of a block; its bytes follow it.
    struct Block {
        uint32_t count;
    };
    LayerText(Block* b, uint32_t off, uint32_t n) noexcept : b_(b), off_(off), n_(n) { ++b->count; }
    // The same with the block's count raised by the caller.
    struct Counted {};
    LayerText(Block* b, uint32_t off, uint32_t n, Counted) noexcept : b_(b), off_(off), n_(n) {}
    // This text, empty, made `s` in a block of its own.
    void own(std::string_view s);
    void release() noexcept {
        if (b_ && --b_->count == 0) freeBlock(b_);
    }
    static Block* newBlock(size_t bytes);
    static void freeBlock(Block* b) noexcept;

    Block* b_ = nullptr;  // null for the empty text
    uint32_t off_ = 0, n_ = 0;
};

// The blocks a layer table writes its texts into, one after the other.
// Copying gives a new set with no blocks; a block lives as long as a text in
// it. Under the address sanitizer the room of a block that no text holds is
// poisoned.
class LayerTextArena {
public:
    LayerTextArena() noexcept = default;
    LayerTextArena(const LayerTextArena&) noexcept {}
    LayerTextArena(LayerTextArena&& o) noexcept : b_(o.b_), used_(o.used_), room_(o.room_) {
        o.b_ = nullptr, o.used_ = o.room_ = 0;
    }
    LayerTextArena& operator=(const LayerTextArena&) noexcept { return *this; }
    LayerTextArena& operator=(LayerTextArena&& o) noexcept {
        if (this != &o) {
            drop();
            b_ = o.b_, used_ = o.used_, room_ = o.room_;
            o.b_ = nullptr, o.used_ = o.room_ = 0;
        }
        return *this;
    }
    ~LayerTextArena() { drop(); }

    // `s` as a text in the current block (a long one gets a block of its own).
    LayerText make(std::string_view s) {
        if (s.empty()) return {};
        if (s.size() + 1 > room_ - used_) return makeInNewBlock(s);
        const uint32_t off = put(s);
        return LayerText(b_, off, uint32_t(s.size()));
    }
    // A text for each of `s`, made one after the other in one block.
    template <size_t N>
    void makeAll(const std::string_view (&s)[N], LayerText (&out)[N]) {
        size_t bytes = 0;
        for (const std::string_view t : s) bytes += t.size() + 1;
        if (bytes > room_ - used_ && bytes > kAllInOne) {
            for (size_t i = 0; i < N; ++i) out[i] = make(s[i]);
            return;
        }
        if (bytes > room_ - used_) startBlock(bytes);
        uint32_t made = 0;
        for (size_t i = 0; i < N; ++i) {
            if (s[i].empty()) {
                out[i] = LayerText();
                continue;
            }
            const uint32_t off = put(s[i]);
            out[i] = LayerText(b_, off, uint32_t(s[i].size()), LayerText::Counted{});
            ++made;
        }
        b_->count += made;
    }

    // Room in the current block for texts of `bytes` bytes in all (their
    // NULs counted), made one after the other by make; nothing for more
    // than a block takes together.
    void prepare(size_t bytes) {
        if (bytes > room_ - used_ && bytes <= kAllInOne) startBlock(bytes);
    }

    // `s` as make gives it, where a text of the last few made so is shared
    // in place of a new copy (linetypes repeat from layer to layer).
    LayerText makeRepeated(std::string_view s) {
        if (s.empty()) return {};
        // The text last shared first, then the others.
        // Equal texts, compared as two overlapping words from either end.
        const auto same = [&](const LayerText& t) {
            const size_t n = s.size();
            if (t.n_ != n) return false;
            const char* a = t.data();
            const char* b = s.data();
            if (n >= 8) {
                for (size_t i = 0; i + 8 < n; i += 8)
                    if (__builtin_memcmp(a + i, b + i, 8) != 0) return false;
                return __builtin_memcmp(a + n - 8, b + n - 8, 8) == 0;
            }
            if (n >= 4) return __builtin_memcmp(a, b, 4) == 0 && __builtin_memcmp(a + n - 4, b + n - 4, 4) == 0;
            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i]) return false;
            return true;
        };
        for (unsigned j = 0; j < kRepeated; ++j) {
            const unsigned at = (last_ + j) & (kRepeated - 1);
            if (same(repeated_[at])) {
                last_ = at;
                return LayerText(repeated_[at].b_, repeated_[at].off_, repeated_[at].n_);
            }
        }
        last_ = next_++ & (kRepeated - 1);
        LayerText& slot = repeated_[last_];
        slot = make(s);
        return LayerText(slot.b_, slot.off_, slot.n_);
    }

private:
    using Block = LayerText::Block;
    static constexpr unsigned kRepeated = 4;  // a power of two
    // The most bytes makeAll puts in one block together.
    static constexpr size_t kAllInOne = 4096;
    // Copies `s` and its NUL to the current block's end (room checked);
    // where it starts. Short texts are copied by a few whole-word moves.
    uint32_t put(std::string_view s) {
        char* at = reinterpret_cast<char*>(b_ + 1) + used_;
        const char* from = s.data();
        const size_t n = s.size();
        kvr::room::unpoison(at, n + 1);
        if (n >= 16) {
            for (size_t i = 0; i + 16 <= n; i += 16) __builtin_memcpy(at + i, from + i, 16);
            __builtin_memcpy(at + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            uint64_t a, b;
            __builtin_memcpy(&a, from, 8);
            __builtin_memcpy(&b, from + n - 8, 8);
            __builtin_memcpy(at, &a, 8);
            __builtin_memcpy(at + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            __builtin_memcpy(&a, from, 4);
            __builtin_memcpy(&b, from + n - 4, 4);
            __builtin_memcpy(at, &a, 4);
            __builtin_memcpy(at + n - 4, &b, 4);
        } else {
            for (size_t i = 0; i < n; ++i) at[i] = from[i];
        }
        at[n] = '\0';
        const uint32_t off = used_;
        used_ += uint32_t(n + 1);
        return off;
    }
    // A new current block with room for at least `bytes`.
    void startBlock(size_t bytes);
    LayerText makeInNewBlock(std::string_view s);
    void drop() noexcept {
        if (b_ && --b_->count == 0) LayerText::freeBlock(b_);
        b_ = nullptr, used_ = room_ = 0;
    }

    Block* b_ = nullptr;  // the current block, counted as one of its holders
    uint32_t used_ = 0, room_ = 0;
    LayerText repeated_[kRepeated];
    unsigned next_ = 0, last_ = 0;
};

}  // namespace Lib_CADLayers
