#pragma once
// An interned text: the few texts that many CAD entity records repeat (kind,
// layer name and key, linetype, block, typeface, file) held once for the
// whole program; a record keeps the number of its text (4 bytes, no
// allocation of its own). Reads as the std::string it holds; equal texts
// are the same number and read as the same string.
//
// Interned texts live as long as the program: only texts drawn from a small
// set belong here, never the free texts of entities.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kvr::cad {

class CadText {
public:
    CadText() = default;
    CadText(std::string_view s) : id_(intern(s)) {}
    CadText(const std::string& s) : id_(intern(s)) {}
    CadText(const char* s) : id_(intern(s)) {}
    CadText& operator=(std::string_view s) {
        id_ = intern(s);
        return *this;
    }
    CadText& operator=(const std::string& s) { return *this = std::string_view(s); }
    CadText& operator=(const char* s) { return *this = std::string_view(s); }

    const std::string& str() const { return textOf(id_); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    // The text's number: 0 for the empty text, the same for equal texts.
    uint32_t id() const { return id_; }

    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    size_t size() const { return str().size(); }
    size_t length() const { return str().size(); }
    bool empty() const { return id_ == 0; }
    void clear() { id_ = 0; }
    char operator[](size_t i) const { return str()[i]; }
    size_t find(std::string_view t, size_t pos = 0) const { return str().find(t, pos); }
    size_t find(char c, size_t pos = 0) const { return str().find(c, pos); }
    std::string substr(size_t pos = 0, size_t n = std::string::npos) const { return str().substr(pos, n); }
    int compare(std::string_view t) const { return str().compare(t); }
    int compare(size_t pos, size_t n, std::string_view t) const { return str().compare(pos, n, t); }

    friend bool operator==(const CadText& a, const CadText& b) { return a.id_ == b.id_; }
    friend bool operator==(const CadText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const CadText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const CadText& a, const char* b) { return a.str() == b; }
    friend bool operator<(const CadText& a, const CadText& b) { return a.str() < b.str(); }
    friend std::string operator+(const CadText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const CadText& b) { return a + b.str(); }
    friend std::string operator+(const CadText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const CadText& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& o, const CadText& t) { return o << t.str(); }

    // Texts are numbered in pages of PageSize; a page, once made, stays
    // where it is, so a number reads its text without a lock.
    static constexpr uint32_t PageBits = 16, PageSize = uint32_t(1) << PageBits;
    static constexpr uint32_t Pages = uint32_t(1) << (32 - PageBits);

private:
    static const std::string& textOf(uint32_t id) {
        return id ? *pages_[id >> PageBits][id & (PageSize - 1)] : blank();
    }
    // The empty text, made on first use so that no static initializer of
    // another file can meet it unmade.
    static const std::string& blank() {
        static const std::string empty;
        return empty;
    }
    static uint32_t intern(std::string_view s);
    static constinit const std::string** pages_[Pages];
    uint32_t id_ = 0;
};

}  // namespace kvr::cad
