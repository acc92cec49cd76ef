#pragma once
// An interned text: the few texts that many CAD entity records repeat (kind,
// layer name and key, linetype, block, typeface, file) held once for the
// whole program; a record keeps a pointer to its text (8 bytes, no
// allocation of its own). Reads as the std::string it holds; equal texts are
// the same pointer.
//
// Interned texts live as long as the program: only texts drawn from a small
// set belong here, never the free texts of entities.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace kvr::cad {

class CadText {
public:
    CadText() : s_(blank()) {}
    CadText(std::string_view s) : s_(intern(s)) {}
    CadText(const std::string& s) : s_(intern(s)) {}
    CadText(const char* s) : s_(intern(s)) {}
    CadText& operator=(std::string_view s) {
        s_ = intern(s);
        return *this;
    }
    CadText& operator=(const std::string& s) { return *this = std::string_view(s); }
    CadText& operator=(const char* s) { return *this = std::string_view(s); }

    const std::string& str() const { return *s_; }
    operator const std::string&() const { return *s_; }
    operator std::string_view() const { return *s_; }

    const char* c_str() const { return s_->c_str(); }
    const char* data() const { return s_->data(); }
    size_t size() const { return s_->size(); }
    size_t length() const { return s_->size(); }
    bool empty() const { return s_->empty(); }
    void clear() { s_ = blank(); }
    char operator[](size_t i) const { return (*s_)[i]; }
    size_t find(std::string_view t, size_t pos = 0) const { return s_->find(t, pos); }
    size_t find(char c, size_t pos = 0) const { return s_->find(c, pos); }
    std::string substr(size_t pos = 0, size_t n = std::string::npos) const { return s_->substr(pos, n); }
    int compare(std::string_view t) const { return s_->compare(t); }
    int compare(size_t pos, size_t n, std::string_view t) const { return s_->compare(pos, n, t); }

    friend bool operator==(const CadText& a, const CadText& b) { return a.s_ == b.s_; }
    friend bool operator==(const CadText& a, const std::string& b) { return *a.s_ == b; }
    friend bool operator==(const CadText& a, std::string_view b) { return *a.s_ == b; }
    friend bool operator==(const CadText& a, const char* b) { return *a.s_ == b; }
    friend bool operator<(const CadText& a, const CadText& b) { return *a.s_ < *b.s_; }
    friend std::string operator+(const CadText& a, const std::string& b) { return *a.s_ + b; }
    friend std::string operator+(const std::string& a, const CadText& b) { return a + *b.s_; }
    friend std::string operator+(const CadText& a, const char* b) { return *a.s_ + b; }
    friend std::string operator+(const char* a, const CadText& b) { return a + *b.s_; }
    friend std::ostream& operator<<(std::ostream& o, const CadText& t) { return o << *t.s_; }

private:
    // Inline: every fresh record makes several blank texts.
    static const std::string* blank() {
        static const std::string* const e = intern(std::string_view());
        return e;
    }
    static const std::string* intern(std::string_view s);
    const std::string* s_;
};

}  // namespace kvr::cad
