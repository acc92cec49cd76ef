#include "ShortText.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

namespace kvr {

namespace {

// The heap form's block: the length, then the characters.
char* newBlock(std::string_view text) {
    void* block = std::malloc(sizeof(uint32_t) + text.size());
    if (!block) throw std::bad_alloc();
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(block, &length, sizeof length);
    std::memcpy(static_cast<char*>(block) + sizeof length, text.data(), text.size());
    return static_cast<char*>(block);
}

}  // namespace

void ShortText::assign(std::string_view text) {
    if (text.empty()) {
        bits_ = 0;
    } else if (text.size() <= InPlace) {
        uint64_t bits = (static_cast<uint64_t>(text.size()) << 1) | 1u;
        std::memcpy(reinterpret_cast<char*>(&bits) + 1, text.data(), text.size());
        bits_ = bits;
    } else {
        if (text.size() > UINT32_MAX) throw std::length_error("text too long");
        bits_ = reinterpret_cast<uintptr_t>(newBlock(text));  // malloc's alignment leaves the low bit clear
    }
}

void ShortText::release() noexcept {
    if (bits_ != 0 && (bits_ & 1u) == 0) std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(bits_)));
    bits_ = 0;
}

void ShortText::clear() noexcept { release(); }

ShortText& ShortText::operator=(const ShortText& other) {
    if (this != &other) *this = other.view();
    return *this;
}

ShortText& ShortText::operator=(ShortText&& other) noexcept {
    if (this != &other) {
        release();
        bits_ = other.bits_;
        other.bits_ = 0;
    }
    return *this;
}

ShortText& ShortText::operator=(std::string_view text) {
    // The new text is made before the old is let go: text may lie in it.
    ShortText made;
    made.assign(text);
    return *this = std::move(made);
}

std::string_view ShortText::view() const noexcept {
    if (bits_ == 0) return {};
    if (bits_ & 1u) return {reinterpret_cast<const char*>(&bits_) + 1, static_cast<size_t>((bits_ >> 1) & 7u)};
    const char* block = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits_));
    uint32_t length = 0;
    std::memcpy(&length, block, sizeof length);
    return {block + sizeof length, length};
}

std::ostream& operator<<(std::ostream& out, const ShortText& text) { return out << text.view(); }

}  // namespace kvr
