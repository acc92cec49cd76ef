#pragma once
// An entity handle in 8 bytes: the short texts entity handles are (a few hex
// digits) held in place, a longer one in a block of its own. A drawing's
// records and the table keying them each hold one, where a std::string
// takes 32 bytes.
//
// Reads as the text it holds (string_view, std::string, a NUL-ended
// c_str()); compares by that text.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

namespace kvr::cad {

class CadHandle {
public:
    // The longest text held in place (the byte after it holds the NUL).
    static constexpr size_t InPlace = 6;

    CadHandle() noexcept { clear(); }
    CadHandle(std::string_view s) { set(s); }
    CadHandle(const std::string& s) { set(s); }
    CadHandle(const char* s) { set(std::string_view(s)); }
    CadHandle(const CadHandle& o) {
        if (o.inPlace()) std::memcpy(b_, o.b_, sizeof b_);
        else set(o.view());
    }
    CadHandle(CadHandle&& o) noexcept {
        std::memcpy(b_, o.b_, sizeof b_);
        o.clear();
    }
    CadHandle& operator=(const CadHandle& o) {
        if (this != &o) *this = o.view();
        return *this;
    }
    CadHandle& operator=(CadHandle&& o) noexcept {
        if (this != &o) {
            release();
            std::memcpy(b_, o.b_, sizeof b_);
            o.clear();
        }
        return *this;
    }
    CadHandle& operator=(std::string_view s) {
        // Made before this handle's text goes: s may view it.
        CadHandle n(s);
        char t[sizeof b_];
        std::memcpy(t, b_, sizeof b_);
        std::memcpy(b_, n.b_, sizeof b_);
        std::memcpy(n.b_, t, sizeof b_);
        return *this;
    }
    CadHandle& operator=(const std::string& s) { return *this = std::string_view(s); }
    CadHandle& operator=(const char* s) { return *this = std::string_view(s); }
    ~CadHandle() { release(); }

    std::string_view view() const {
        return inPlace() ? std::string_view(b_, size_t(uint8_t(b_[7]) & 0x7F)) : std::string_view(heap(), heapSize());
    }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }
    const char* c_str() const { return inPlace() ? b_ : heap(); }
    const char* data() const { return c_str(); }
    size_t size() const { return view().size(); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }

    friend bool operator==(const CadHandle& a, const CadHandle& b) { return a.view() == b.view(); }
    friend bool operator==(const CadHandle& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const CadHandle& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator==(const CadHandle& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator<(const CadHandle& a, const CadHandle& b) { return a.view() < b.view(); }
    friend std::string operator+(const CadHandle& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const CadHandle& b) { return a + std::string(b.view()); }
    friend std::string operator+(const CadHandle& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const CadHandle& b) { return a + std::string(b.view()); }
    friend std::ostream& operator<<(std::ostream& o, const CadHandle& h) { return o << h.view(); }

private:
    // b_[7] is 0x80 | length for a text in place (b_[0..6], NUL-ended);
    // otherwise b_ holds a pointer to a block: its length (8 bytes), the
    // text and a NUL. User-space pointers leave the top byte clear.
    bool inPlace() const { return (uint8_t(b_[7]) & 0x80) != 0; }
    char* block() const {
        char* p;
        std::memcpy(&p, b_, sizeof p);
        return p;
    }
    const char* heap() const { return block() + sizeof(uint64_t); }
    size_t heapSize() const {
        uint64_t n;
        std::memcpy(&n, block(), sizeof n);
        return size_t(n);
    }
    void clear() noexcept {
        std::memset(b_, 0, sizeof b_);
        b_[7] = char(0x80);
    }
    void set(std::string_view s) {
        if (s.size() <= InPlace) {
            std::memset(b_, 0, sizeof b_);
            if (!s.empty()) std::memcpy(b_, s.data(), s.size());
            b_[7] = char(0x80 | s.size());
            return;
        }
        char* p = static_cast<char*>(std::malloc(sizeof(uint64_t) + s.size() + 1));
        if (!p || (reinterpret_cast<uintptr_t>(p) >> 56) != 0) {
            std::free(p);
            clear();
            throw std::bad_alloc();
        }
        const uint64_t n = s.size();
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + sizeof n, s.data(), s.size());
        p[sizeof n + s.size()] = '\0';
        std::memcpy(b_, &p, sizeof p);
    }
    void release() noexcept {
        if (!inPlace()) std::free(block());
        clear();
    }
    static_assert(sizeof(char*) == 8 && std::endian::native == std::endian::little,
                  "a handle holds a pointer in its 8 bytes, its top byte last");

    alignas(8) char b_[8];
};

// The hash of a handle's text for tables keyed by handles. A drawing
// numbers its entities mostly in order: a handle of up to 16 hex digits
// keeps its three lowest bits, so eight handles in a row share one cache
// line of a table's index, and the rest of its number is mixed (lines far
// apart, no long runs of taken slots). Any other text: std::hash.
struct CadHandleHash {
    size_t operator()(std::string_view s) const noexcept {
        if (s.empty() || s.size() > 16) return std::hash<std::string_view>{}(s);
        uint64_t v = 0;
        for (char c : s) {
            uint64_t d;
            if (c >= '0' && c <= '9') d = uint64_t(c - '0');
            else if (c >= 'A' && c <= 'F') d = uint64_t(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f') d = uint64_t(c - 'a' + 10);
            else return std::hash<std::string_view>{}(s);
            v = v << 4 | d;
        }
        uint64_t m = (v >> 3) + 0x9E3779B97F4A7C15ULL;  // splitmix64's finaliser
        m = (m ^ (m >> 30)) * 0xBF58476D1CE4E5B9ULL;
        m = (m ^ (m >> 27)) * 0x94D049BB133111EBULL;
        m ^= m >> 31;
        return size_t((m & ~uint64_t(7)) | (v & 7));
    }
};

}  // namespace kvr::cad

template <>
struct std::hash<kvr::cad::CadHandle> {
    size_t operator()(const kvr::cad::CadHandle& h) const noexcept { return std::hash<std::string_view>{}(h.view()); }
};
