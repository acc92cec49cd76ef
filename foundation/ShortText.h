#pragma once
// A text in eight bytes: up to seven characters are held in place, a longer
// text in a block of its own. Point numbers and other short per-point texts of
// a large model take a quarter of what a std::string takes.
#include <bit>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kvr {

class ShortText {
public:
    static constexpr size_t InPlace = 7;

    ShortText() noexcept = default;
    explicit ShortText(std::string_view text) { assign(text); }
    ShortText(const ShortText& other) { assign(other.view()); }
    ShortText(ShortText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    ShortText& operator=(const ShortText& other);
    ShortText& operator=(ShortText&& other) noexcept;
    ShortText& operator=(std::string_view text);
    ShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ShortText& operator=(const char* text) { return *this = std::string_view(text); }
    ~ShortText() { release(); }

    std::string_view view() const noexcept;
    std::string str() const { return std::string(view()); }
    explicit operator std::string() const { return str(); }
    size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return bits_ == 0; }
    void clear() noexcept;

    friend bool operator==(const ShortText& a, const ShortText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const ShortText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const ShortText& a, const char* b) noexcept { return a.view() == std::string_view(b); }

private:
    void assign(std::string_view text);
    void release() noexcept;

    // 0: empty. Low bit set: the length in bits 1 to 3, the characters in
    // bytes 1 to 7. Otherwise the address of a block holding the length (32
    // bits) and the characters.
    uint64_t bits_ = 0;
};
static_assert(sizeof(ShortText) == 8);
static_assert(std::endian::native == std::endian::little, "the in-place form keeps its length in the lowest byte");

std::ostream& operator<<(std::ostream& out, const ShortText& text);

}  // namespace kvr
