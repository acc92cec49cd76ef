#pragma once
// A string of an entity record (linetype, text, font): immutable and shared,
// so that the many entries that carry the same name (every vertex of a
// block's lines, every text's font) hold one copy between them, and an entry
// without one costs a null pointer. Reads like a const std::string.
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace kvr::dxf {

class DxfText {
public:
    DxfText() = default;
    DxfText(std::string s) : p_(s.empty() ? nullptr : new Rep{{1}, std::move(s)}) {}
    DxfText(std::string_view s) : DxfText(std::string(s)) {}
    DxfText(const char* s) : DxfText(std::string(s ? s : "")) {}
    DxfText(const DxfText& o) noexcept : p_(o.p_) {
        if (p_) p_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    DxfText(DxfText&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    DxfText& operator=(const DxfText& o) noexcept {
        DxfText copy(o);
        std::swap(p_, copy.p_);
        return *this;
    }
    DxfText& operator=(DxfText&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~DxfText() {
        if (p_ && p_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete p_;
    }

    const std::string& str() const { return p_ ? p_->s : empty_(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !p_ || p_->s.empty(); }
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }

    friend bool operator==(const DxfText& a, const DxfText& b) { return a.p_ == b.p_ || a.str() == b.str(); }
    friend bool operator==(const DxfText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const DxfText& a, const char* b) { return a.str() == std::string_view(b); }
    friend bool operator==(const DxfText& a, const std::string& b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& o, const DxfText& t) { return o << t.str(); }

private:
    // One pointer wide: the count of holders lives with the characters.
    struct Rep {
        std::atomic<uint32_t> refs;
        std::string s;
    };
    static const std::string& empty_() {
        static const std::string none;
        return none;
    }
    Rep* p_ = nullptr;
};

}  // namespace kvr::dxf
